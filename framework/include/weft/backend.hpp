#pragma once
// The one interface between the backend-neutral core and a platform backend
// (headless/, gtk/, win32/). The core owns every decision (permission
// checks, routing, event fan-out, asset answers) and keeps the windows by
// label and the tray icons by id: it turns a window description into
// WindowOptions (core/window_options.cpp), finds the live window an
// operation is for and owns what the backend made. A backend makes a
// platform window (with its web view) and a platform tray icon, each of which
// carries out its own operations, and turns platform happenings into calls on
// BackendHost and TrayHandlers. Every BackendHost call and every Backend,
// PlatformWindow and PlatformTray operation except post() happens on the main
// thread, the one that called Backend::run().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weft/color.hpp"
#include "weft/image.hpp"
#include "weft/json.hpp"
#include "weft/result.hpp"

namespace weft {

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

// What a backend makes a window from: its description as the core reads it
// (core/window_options.cpp). Sizes and positions are logical pixels.
struct WindowOptions {
  std::string label;
  std::string title;
  int width = 800, height = 600;      // inner size
  int min_width = 0, min_height = 0;  // 0: no minimum
  int max_width = 0, max_height = 0;  // 0: no maximum
  std::optional<int> x, y;            // outer position, both or neither; unset: centred or the system's choice
  bool center = false;
  bool decorations = true, shadow = true;
  bool resizable = true, maximizable = true, minimizable = true;
  bool visible = true, focus = true;  // at first
  bool maximized = false, fullscreen = false;
  bool always_on_top = false, skip_taskbar = false, content_protected = false;
  bool drag_drop = true;          // files dropped on the window are taken natively
  std::optional<Rgb> background;  // until the page paints; unset: the platform's
  // The web view's.
  bool devtools = false;
  bool zoom_hotkeys = false;
  bool javascript = true;
  bool autofill = true;
  std::string user_agent;  // empty: the web view's own
  std::string theme;       // "light", "dark", or empty: the system's
};

// One window with its web view, as a backend made it. The core owns it, and
// lets go of it after it has reported Destroyed (never inside that report).
class PlatformWindow {
 public:
  virtual ~PlatformWindow() = default;
  virtual Result<void> show() = 0;
  virtual Result<void> hide() = 0;
  // Not on screen: hidden by hide() and not shown since, or (Win32, headless)
  // never shown. Only a tray icon leads back to it.
  virtual bool hidden() const = 0;
  // A hidden window put on screen minimised, where the taskbar leads back to it.
  virtual Result<void> show_minimized() = 0;
  virtual Result<void> minimize() = 0;
  virtual Result<void> unminimize() = 0;
  virtual Result<void> focus() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> unmaximize() = 0;
  // Reports CloseRequested and closes unless a listener vetoed it.
  virtual Result<void> request_close() = 0;
  virtual Result<void> start_dragging() = 0;
  virtual WindowState state() const = 0;
  // Runs script in the window's page (used to deliver events and replies).
  virtual Result<void> eval(std::string script) = 0;
};

// One tray icon with its menu, as a backend made it; the core owns it.
class PlatformTray {
 public:
  virtual ~PlatformTray() = default;
  // Whether the desktop shows the icon now.
  virtual bool shown() const = 0;
};

// What a tray icon reports, to handlers the core gives with its spec.
struct TrayHandlers {
  std::function<void(const TrayIconEvent&)> icon_event;
  std::function<void(const std::string& item_id)> menu_event;
  // The desktop may have taken the icon or let it go: shown() is asked again.
  std::function<void()> shown_changed;
};

// What a backend says of its windows, fixed for its life.
struct WindowTraits {
  // The window description's keys that the backend does not carry out, in
  // the description's spelling ("transparent"): its list, as data. The core
  // warns of those a description sets (weft/window_keys.hpp).
  std::span<const std::string_view> unhonoured_keys;
  // Whether only a tray icon that the desktop shows leads back to a hidden
  // window: while none shows, the core minimises a window where it would hide
  // it, and minimises the windows hidden in a tray that goes away.
  bool hidden_windows_need_tray = false;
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
  // For CloseRequested the window closes only if !event.prevented afterwards.
  virtual void on_window_event(std::string_view label, WindowEventData& event) = 0;
  // A new document has begun in the window's web view (a reload or a
  // navigation): whatever the previous page registered is forgotten.
  virtual void on_page_started(std::string_view label) = 0;
  // The live window of that label, for what reaches a backend by label (a
  // click on a notification of its page); nullptr when there is none.
  virtual PlatformWindow* window(std::string_view label) = 0;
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

  // The same at every call.
  virtual WindowTraits window_traits() const = 0;
  // Tells the description's author what the backend leaves undone.
  virtual void warn(const std::string& message) = 0;

  virtual Result<std::unique_ptr<PlatformWindow>> create_window(const WindowOptions& options,
                                                                const std::optional<Image>& icon,
                                                                const WebviewSetup& webview) = 0;
  virtual Result<std::unique_ptr<PlatformTray>> create_tray(const TraySpec& spec, TrayHandlers handlers) = 0;

  // Hands an http, https or mailto link to the system's default handler.
  virtual Result<void> open_external(std::string_view url) = 0;
};

}  // namespace weft
