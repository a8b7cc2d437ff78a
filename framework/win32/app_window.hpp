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
#include "weft/page_recovery.hpp"

namespace weft::win32 {

// The web view's part of a window's options.
WebViewOptions web_view_options(const WindowOptions& options);

class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual void window_event(const std::string& label, WindowEventData& event) = 0;
};

// Sizes and positions of its options are logical pixels; the window scales
// them by its monitor's DPI.
class AppWindow final : public PlatformWindow {
 public:
  AppWindow(WindowOwner& owner, const WindowOptions& options, const WebviewSetup& setup);
  ~AppWindow() override;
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
  WebView* web_view() const { return view_.get(); }
  const WindowOptions& options() const { return options_; }
  const WebviewSetup& web_view_setup() const { return setup_; }
  PageRecovery& recovery() { return recovery_; }

  Result<void> show() override { return show_as(SW_SHOW); }
  Result<void> hide() override { return show_as(SW_HIDE); }
  bool hidden() const override { return !::IsWindowVisible(hwnd_); }
  // Minimising shows a hidden window, minimised.
  Result<void> show_minimized() override { return minimize(); }
  Result<void> minimize() override { return show_as(SW_MINIMIZE); }
  Result<void> unminimize() override { return ::IsIconic(hwnd_) ? show_as(SW_RESTORE) : Result<void>(); }
  Result<void> focus() override;
  Result<void> maximize() override { return show_as(SW_MAXIMIZE); }
  Result<void> unmaximize() override { return ::IsZoomed(hwnd_) ? show_as(SW_RESTORE) : Result<void>(); }
  Result<void> request_close() override;
  Result<void> start_dragging() override { return drag_->arm(); }
  WindowState state() const override;
  Result<void> eval(std::string script) override;

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  // ShowWindow answers only whether the window was visible before.
  Result<void> show_as(int command) {
    ::ShowWindow(hwnd_, command);
    return {};
  }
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
