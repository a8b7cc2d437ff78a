#pragma once
// One top-level window holding one web view: its frame (or none), size and
// DPI, edge zones, drag and maximize, file drops, and the close request that
// the owner may veto.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "win32/edge_zones.hpp"
#include "win32/web_view.hpp"
#include "win32/window_drag.hpp"
#include "weft/backend.hpp"
#include "weft/color.hpp"
#include "weft/page_recovery.hpp"

namespace weft::win32 {

// What the backend takes from the framework's window description. Sizes and
// positions are logical pixels; the window scales them by its monitor's DPI.
struct WindowOptions {
  std::string label;
  std::string title;
  int width = 800, height = 600;      // inner size
  int min_width = 0, min_height = 0;  // 0: no minimum
  int max_width = 0, max_height = 0;  // 0: no maximum
  std::optional<int> x, y;            // outer position; unset: centred or the system's choice
  bool center = false;
  bool decorations = true;
  bool resizable = true, maximizable = true, minimizable = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool maximized = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop = true;  // files dropped on the window are taken natively
  std::optional<Rgb> background;  // of the client area where the page has not painted; unset: the system's
  WebViewOptions web_view;
};

class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual void window_event(const std::string& label, WindowEventData& event) = 0;
};

class AppWindow {
 public:
  AppWindow(WindowOwner& owner, const WindowOptions& options, const WebviewSetup& setup);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // The native window, hidden yet; icons as the window's own (not owned here).
  Result<void> create(HICON small_icon, HICON big_icon);
  // Its first web view, which it resizes with itself; then shown as the options say.
  void attach(std::unique_ptr<WebView> view);
  // A web view in place of one that is closed for good; the window stays as it is.
  void replace_web_view(std::unique_ptr<WebView> view);
  // The web view's own window now exists: the edge zones go above it.
  void web_view_ready() { resized(); }

  const std::string& label() const { return options_.label; }
  HWND hwnd() const { return hwnd_; }
  bool alive() const { return hwnd_ != nullptr; }
  bool hidden() const { return !::IsWindowVisible(hwnd_); }
  WebView* web_view() const { return view_.get(); }
  const WindowOptions& options() const { return options_; }
  const WebviewSetup& web_view_setup() const { return setup_; }
  PageRecovery& recovery() { return recovery_; }

  void show();
  void hide();
  void minimize();
  void unminimize();
  void focus();
  void maximize();
  void unmaximize();
  // Reports CloseRequested and closes unless a listener vetoed it.
  void request_close();
  Result<void> start_dragging();
  WindowState state() const;

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void report(WindowEventData::Kind kind);
  void place();
  void resized();
  bool frameless() const { return !options_.decorations; }
  DWORD style() const;
  SIZE outer_size(int inner_width, int inner_height, UINT dpi) const;

  WindowOwner& owner_;
  WindowOptions options_;
  WebviewSetup setup_;
  PageRecovery recovery_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<WebView> view_;
  std::unique_ptr<EdgeZones> zones_;
  std::unique_ptr<WindowDrag> drag_;
  HBRUSH background_ = nullptr;  // options_.background's, when set
  SIZE last_size_{};
  bool last_maximized_ = false;
  bool closing_ = false;
};

}  // namespace weft::win32
