#pragma once
// The one interface between the backend-neutral core and a platform backend
// (headless/, gtk/, win32/). The core owns every decision (permission
// checks, routing, event fan-out, asset answers); a backend only turns platform
// happenings into calls on BackendHost and carries out the operations below.
// Every BackendHost call and every Backend operation except post() happens on
// the main thread, the one that called Backend::run().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "weft/image.hpp"
#include "weft/json.hpp"
#include "weft/result.hpp"

namespace weft {

struct WindowConfig;

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Down, Up };

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;  // Click and DoubleClick only
  ButtonState state = ButtonState::Up;     // Click only
  double x = 0, y = 0;                     // pointer position, screen pixels
};

struct MenuItemSpec {
  std::string id;
  std::string text;
  bool enabled = true;
  std::string accelerator;  // empty: none
};

struct TraySpec {
  std::string id;
  std::string tooltip;
  std::optional<Image> icon;
  std::vector<MenuItemSpec> menu;
  bool menu_on_left_click = true;  // the right-button release always opens it
};

// What a page of a window hands to the native side: one invocation.
struct PageMessage {
  std::string window_label;
  std::string webview_label;
  std::string origin;      // origin of the document that sent it, as the backend saw it
  std::string invoke_key;  // the key the page presented; checked by the core
  std::string command;     // "show_main_window" or "<set>.<name>", e.g. "window.minimize"
  Json args = Json::object();
};

// Answers one invocation exactly once: (true, value) or (false, error text).
// May be called from any thread; the backend delivers the answer on its main thread.
using Reply = std::function<void(bool ok, Json value_or_error)>;

struct AssetRequest {
  std::string window_label;
  std::string path;  // the URL's path, still percent-encoded, e.g. "/assets/index-x.js"
  std::string method = "GET";
};

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::map<std::string, std::string> headers;  // includes Access-Control-Allow-Origin
  std::vector<uint8_t> body;
};

struct WindowGeometry {
  int x = 0, y = 0;               // outer position, physical pixels
  int width = 0, height = 0;      // inner size, physical pixels
  int outer_width = 0, outer_height = 0;
  double scale_factor = 1.0;
};

struct WindowState {
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool fullscreen = false;
  bool decorated = false;
  bool resizable = true;
  std::string title;
  WindowGeometry geometry;
};

// Things that happen to a window, reported by the backend.
struct WindowEventData {
  enum class Kind { CloseRequested, Destroyed, Resized, Moved, Focused, Blurred, DragDrop, ScaleChanged };
  Kind kind = Kind::Resized;
  std::vector<std::string> paths;  // DragDrop: the dropped files
  // CloseRequested only: set by the core when a listener vetoed the close.
  bool prevented = false;
};

// What a backend needs to set up a window's web view.
struct WebviewSetup {
  std::string local_origin;  // e.g. "app://localhost"
  std::string url;           // absolute URL of the first document
  std::string init_script;   // page-side bridge, to inject only into local-origin documents
};

class BackendHost {
 public:
  virtual ~BackendHost() = default;
  // The description's reverse-domain identifier and display name: a backend
  // names its local scheme, its profile and its own texts after them.
  virtual const std::string& app_identifier() const = 0;
  virtual const std::string& app_name() const = 0;
  // The loop is ready: the core now creates the windows and runs the set-up hook.
  virtual void on_ready() = 0;
  virtual void on_page_message(PageMessage message, Reply reply) = 0;
  virtual AssetResponse on_asset_request(const AssetRequest& request) = 0;
  // For CloseRequested the backend closes the window only if !event.prevented afterwards.
  virtual void on_window_event(std::string_view label, WindowEventData& event) = 0;
  // A new document has begun in the window's web view (a reload or a
  // navigation): whatever the previous page registered is forgotten.
  virtual void on_page_started(std::string_view label) = 0;
  virtual void on_tray_event(std::string_view tray_id, const TrayIconEvent& event) = 0;
  virtual void on_menu_event(std::string_view item_id) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The scheme and host the embedded assets are served under; the page's origin.
  virtual std::string local_origin() const = 0;
  // How the page-side bridge sends a message: a JS expression for a function
  // (message object) -> Promise<{ok, value|error}>, kept as a script file of
  // the backend (gtk/page_transport.js). The core puts it into the bridge
  // (page_bridge_script), which WebviewSetup::init_script carries.
  virtual std::string page_transport_js() const = 0;

  // Prepares the platform (a backend without a display fails here).
  virtual Result<void> init(BackendHost& host) = 0;
  // The host is going away: from now on nothing may reach it, whatever the
  // platform still delivers (late callbacks, queued tasks, windows torn down).
  virtual void detach() = 0;
  // Runs the event loop on the calling thread; calls host.on_ready() once it is
  // ready; returns the code given to quit().
  virtual int run() = 0;
  // Thread-safe: run task on the main thread soon.
  virtual void post(std::function<void()> task) = 0;
  virtual void quit(int exit_code) = 0;

  // Windows, addressed by label.
  virtual Result<void> create_window(const WindowConfig& config, const std::optional<Image>& icon,
                                     const WebviewSetup& webview) = 0;
  virtual Result<void> show(std::string_view label) = 0;
  // Hides the window. Where the desktop shows no tray icon of the program,
  // nothing would lead back to it: a backend that can tell minimises instead.
  virtual Result<void> hide(std::string_view label) = 0;
  virtual Result<void> minimize(std::string_view label) = 0;
  virtual Result<void> unminimize(std::string_view label) = 0;
  virtual Result<void> set_focus(std::string_view label) = 0;
  virtual Result<void> maximize(std::string_view label) = 0;
  virtual Result<void> unmaximize(std::string_view label) = 0;
  // Asks to close: the backend reports CloseRequested and closes unless vetoed.
  virtual Result<void> close(std::string_view label) = 0;
  virtual Result<void> start_dragging(std::string_view label) = 0;
  virtual Result<WindowState> window_state(std::string_view label) const = 0;
  // Runs script in the window's page (used to deliver events and replies).
  virtual Result<void> eval(std::string_view label, std::string script) = 0;

  // Tray icons, addressed by id.
  virtual Result<void> create_tray(const TraySpec& spec) = 0;
  virtual Result<void> remove_tray(std::string_view id) = 0;

  // Hands an http, https or mailto link to the system's default handler.
  virtual Result<void> open_external(std::string_view url) = 0;
};

}  // namespace weft
