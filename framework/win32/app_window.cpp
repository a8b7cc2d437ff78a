/*
 * Creates and runs one top-level window that hosts one web view, turning the options' logical
 * sizes into pixels for the window's DPI and drawing no system frame when decorations are off.
 * create registers the class and makes the hidden window, passing this object as the creation
 * parameter so proc can store it in GWLP_USERDATA and route later messages to handle. attach then
 * sizes the web view and shows the window. handle keeps the web view and edge zones over the
 * client area, applies size limits, and reports resize, move, focus, drop, scale and destroy
 * events to the owner under the window's label.
 */
#include "win32/app_window.hpp"

#include <windowsx.h>

#include "win32/file_drop.hpp"
#include "win32/utf.hpp"
#include "win32/window_frame.hpp"

namespace weft::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"WeftWindow";

// Registering again fails with ERROR_CLASS_ALREADY_EXISTS once an earlier window has registered
// the class, and that case counts as success, so every window can call this. The class icon
// therefore comes from whichever window registers first.
Result<void> register_class(WNDPROC proc, HICON big_icon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hIcon = big_icon;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kWindowClass;
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("cannot register the window class: " + last_error_text());
  }
  return {};
}

}  // namespace

// page_takes_drops is the inverse of drag_drop: when the window takes file drops itself, the page
// does not get them.
WebViewOptions web_view_options(const WindowOptions& options) {
  WebViewOptions o;
  o.devtools = options.devtools;
  o.zoom_hotkeys = options.zoom_hotkeys;
  o.javascript = options.javascript;
  o.autofill = options.autofill;
  o.page_takes_drops = !options.drag_drop;
  o.user_agent = options.user_agent;
  o.theme = options.theme;
  o.background = options.background;
  return o;
}

AppWindow::AppWindow(WindowOwner& owner, const WindowOptions& options, const WebviewSetup& setup)
    : owner_(owner), options_(options), setup_(setup) {}

AppWindow::~AppWindow() {
  // Clearing GWLP_USERDATA first makes proc pass the messages that DestroyWindow sends to
  // DefWindowProcW, so handle does not run on an object being destroyed. hwnd_ is already null
  // here if WM_DESTROY has run.
  if (hwnd_) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    view_.reset();
    zones_.reset();
    ::DestroyWindow(hwnd_);
  }
  if (background_) ::DeleteObject(background_);
}

DWORD AppWindow::style() const {
  DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  // Without a thick frame the border cannot be dragged, and a window that cannot be resized also
  // loses its maximize box.
  if (!options_.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (!options_.maximizable) style &= ~WS_MAXIMIZEBOX;
  if (!options_.minimizable) style &= ~WS_MINIMIZEBOX;
  return style;
}

SIZE AppWindow::outer_size(int inner_width, int inner_height, UINT dpi) const {
  RECT r{0, 0, scaled(inner_width, dpi), scaled(inner_height, dpi)};
  // A frameless window's client area is all of it.
  if (!frameless()) ::AdjustWindowRectExForDpi(&r, style(), FALSE, 0, dpi);
  return {r.right - r.left, r.bottom - r.top};
}

Result<void> AppWindow::create(HICON small_icon, HICON big_icon) {
  if (auto registered = register_class(proc, big_icon); !registered) return registered;
  DWORD ex_style = 0;
  if (options_.always_on_top) ex_style |= WS_EX_TOPMOST;
  if (options_.skip_taskbar) ex_style |= WS_EX_TOOLWINDOW;
  // this is passed as the creation parameter, which proc stores at WM_NCCREATE. Messages sent
  // during CreateWindowExW therefore already reach handle with hwnd_ set. The default size is
  // temporary: place() sets the real geometry once the window's DPI can be read.
  hwnd_ = ::CreateWindowExW(ex_style, kWindowClass, to_utf16(options_.title).c_str(), style(), CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
  if (!hwnd_) return fail("cannot create the window " + options_.label + ": " + last_error_text());
  if (small_icon) ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  if (big_icon) ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  if (options_.content_protected) ::SetWindowDisplayAffinity(hwnd_, WDA_EXCLUDEFROMCAPTURE);
  // The brush exists only when a background colour is set. WM_ERASEBKGND uses it, and the
  // destructor deletes it.
  if (const auto& c = options_.background) background_ = ::CreateSolidBrush(RGB(c->r, c->g, c->b));
  // The drag helper is made for every window, because start_dragging and WM_TIMER use drag_
  // without checking it.
  drag_ = std::make_unique<WindowDrag>(hwnd_);
  if (frameless()) {
    if (options_.shadow) keep_shadow(hwnd_);
    // Only frameless, resizable windows get edge zones; a framed window resizes from its own
    // border.
    if (options_.resizable) zones_ = std::make_unique<EdgeZones>(hwnd_);
    // The style changed under the window: its frame is measured again.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  if (options_.drag_drop) take_file_drops(hwnd_);
  place();
  return {};
}

void AppWindow::place() {
  // The size asked for is the DPI's of the monitor the window is on.
  const UINT dpi = ::GetDpiForWindow(hwnd_);
  const SIZE size = outer_size(options_.width, options_.height, dpi);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  RECT now;
  ::GetWindowRect(hwnd_, &now);
  int x = now.left, y = now.top;
  // x and y count only when both are set. With just one of them, the window keeps the position
  // that CreateWindowExW gave it, unless center is set.
  if (options_.x && options_.y) {
    x = scaled(*options_.x, dpi);
    y = scaled(*options_.y, dpi);
  } else if (options_.center) {
    // Centred even when larger than the work area: nothing is moved back into it.
    x = work.left + (work.right - work.left - size.cx) / 2;
    y = work.top + (work.bottom - work.top - size.cy) / 2;
  }
  ::SetWindowPos(hwnd_, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void AppWindow::attach(std::unique_ptr<WebView> view) {
  replace_web_view(std::move(view));
  // An invisible window stays hidden until one of the show calls. Otherwise maximized takes
  // precedence over focus, and without focus the window appears without being activated.
  if (!options_.visible) return;
  ::ShowWindow(hwnd_, options_.maximized ? SW_SHOWMAXIMIZED : options_.focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
  if (options_.focus) (void)focus();
}

void AppWindow::replace_web_view(std::unique_ptr<WebView> view) {
  view_ = std::move(view);
  resized();
}

// The web view fills the whole client area. The zones are laid out after it so that they end up
// above it.
void AppWindow::resized() {
  RECT client;
  ::GetClientRect(hwnd_, &client);
  if (view_) view_->set_bounds(client);
  if (zones_) zones_->layout();
}

Result<void> AppWindow::focus() {
  ::SetForegroundWindow(hwnd_);
  ::SetFocus(hwnd_);
  if (view_) view_->focus();
  return {};
}

Result<void> AppWindow::request_close() {
  // closing_ turns a second request into a no-op while one is pending, and tells WM_CLOSE that the
  // owner has already been asked.
  if (closing_) return {};
  WindowEventData event;
  event.kind = WindowEventData::Kind::CloseRequested;
  owner_.window_event(options_.label, event);
  // The owner may veto by setting prevented. hwnd_ is checked again because the window may have
  // been destroyed while the owner handled the event, and WM_DESTROY leaves hwnd_ null.
  if (event.prevented || !hwnd_) return {};
  closing_ = true;
  // Not at once: the request may come from inside one of the web view's events.
  ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  return {};
}

Result<void> AppWindow::eval(std::string script) {
  if (!view_) return fail("the window has no web view");
  return view_->eval(script);
}

WindowState AppWindow::state() const {
  WindowState s;
  s.visible = ::IsWindowVisible(hwnd_);
  s.minimized = ::IsIconic(hwnd_);
  s.maximized = ::IsZoomed(hwnd_);
  s.focused = ::GetForegroundWindow() == hwnd_;
  s.decorated = options_.decorations;
  s.resizable = options_.resizable;
  const int length = ::GetWindowTextLengthW(hwnd_);
  // GetWindowTextW needs room for the terminator, so the buffer has one extra character, which is
  // cut off afterwards.
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  ::GetWindowTextW(hwnd_, title.data(), length + 1);
  title.resize(static_cast<size_t>(length));
  s.title = to_utf8(title);
  RECT outer, inner;
  ::GetWindowRect(hwnd_, &outer);
  ::GetClientRect(hwnd_, &inner);
  // The client rect always starts at 0,0, so its right and bottom are the inner width and height.
  // The scale is the DPI over 96: for example, 144 dpi gives 1.5.
  s.geometry = {outer.left,
                outer.top,
                inner.right,
                inner.bottom,
                outer.right - outer.left,
                outer.bottom - outer.top,
                ::GetDpiForWindow(hwnd_) / double(USER_DEFAULT_SCREEN_DPI)};
  return s;
}

void AppWindow::report(WindowEventData::Kind kind) {
  WindowEventData event;
  event.kind = kind;
  owner_.window_event(options_.label, event);
}

LRESULT CALLBACK AppWindow::proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<AppWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  // Messages that arrive before WM_NCCREATE, or after the pointer has been cleared, go to
  // DefWindowProcW.
  auto* self = reinterpret_cast<AppWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  return self->handle(message, wparam, lparam);
}

LRESULT AppWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // Only the call with a nonzero wparam carries NCCALCSIZE_PARAMS; the other gets the default
      // handling.
      if (!frameless() || !wparam) break;
      frameless_client_area(hwnd_, *reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam));
      return 0;
    case WM_NCHITTEST:
      if (!frameless()) break;
      // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so screen coordinates on monitors to the left
      // of or above the primary one stay correct.
      return frameless_hit_test(hwnd_, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, options_.resizable);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      const UINT dpi = ::GetDpiForWindow(hwnd_);
      // a limit of 0 is none; the others, in logical pixels, become the frame's
      const auto limit = [&](POINT& track, int width, int height) {
        const SIZE outer = outer_size(width, height, dpi);
        if (width > 0) track.x = outer.cx;
        if (height > 0) track.y = outer.cy;
      };
      // For example, with a min_width of 400 and a min_height of 0, only ptMinTrackSize.x changes,
      // to the outer width of a 400-wide client area; the height keeps the system's limit.
      limit(info->ptMinTrackSize, options_.min_width, options_.min_height);
      limit(info->ptMaxTrackSize, options_.max_width, options_.max_height);
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      report(WindowEventData::Kind::ScaleChanged);
      return 0;
    }
    case WM_SIZE: {
      // The layout runs on every size change, but the event is reported only for a real change. A
      // minimize neither reports nor updates last_size_, so a restore to the size from before the
      // minimize is not reported.
      resized();
      const SIZE size{LOWORD(lparam), HIWORD(lparam)};
      const bool maximized = wparam == SIZE_MAXIMIZED;
      // A maximize or restore reaches the page's title bar as a resize even at the same size.
      if (wparam != SIZE_MINIMIZED &&
          (size.cx != last_size_.cx || size.cy != last_size_.cy || maximized != last_maximized_)) {
        last_size_ = size;
        last_maximized_ = maximized;
        report(WindowEventData::Kind::Resized);
      }
      return 0;
    }
    case WM_MOVE:
      // The web view is told that its parent moved before the owner hears of it.
      if (view_) view_->parent_moved();
      report(WindowEventData::Kind::Moved);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && view_) view_->focus();
      report(LOWORD(wparam) == WA_INACTIVE ? WindowEventData::Kind::Blurred : WindowEventData::Kind::Focused);
      return 0;
    case WM_TIMER:
      // Timers other than the drag's timer get the default handling.
      if (wparam != WindowDrag::kTimer) break;
      drag_->tick();
      return 0;
    case WM_DROPFILES: {
      WindowEventData event;
      event.kind = WindowEventData::Kind::DragDrop;
      event.paths = dropped_files(reinterpret_cast<HDROP>(wparam));
      // An empty list of dropped paths is not reported.
      if (!event.paths.empty()) owner_.window_event(options_.label, event);
      return 0;
    }
    case WM_CLOSE:
      // The system's close (Alt+F4, the taskbar) asks first; ours has asked already.
      if (!closing_) {
        (void)request_close();
        return 0;
      }
      ::DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY: {
      // The web view and the zones go first. Clearing GWLP_USERDATA sends the later messages, such
      // as WM_NCDESTROY, to DefWindowProcW, and a null hwnd_ makes the destructor skip
      // DestroyWindow. Destroyed is therefore the last event the owner gets for this window.
      view_.reset();
      zones_.reset();
      ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      report(WindowEventData::Kind::Destroyed);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Shown until the web view's own window is there; the class's brush otherwise.
      if (!background_) break;
      RECT client;
      ::GetClientRect(hwnd_, &client);
      ::FillRect(reinterpret_cast<HDC>(wparam), &client, background_);
      // Returning 1 tells the system that the background is already erased, so the class brush is
      // not painted over it.
      return 1;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace weft::win32
