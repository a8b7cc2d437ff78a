// The Windows backend of this build. The system web view's SDK cannot be had
// where this program is built, so there is no window to show: init() says so,
// in a message box when there is no console to read the shell's error line.
#include <windows.h>

#include "weft/backend.hpp"
#include "weft/platform.hpp"
#include "win32/utf.hpp"

namespace weft {

namespace {

constexpr const char* kNoWebView = "the system web view is not available in this build of Merovin";

bool has_error_output() {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

class Win32Backend : public Backend {
 public:
  std::string local_origin() const override { return "http://merovin.localhost"; }
  std::string page_transport_js() const override { return "() => Promise.reject('no web view')"; }

  Result<void> init(BackendHost&) override {
    if (!has_error_output()) {
      ::MessageBoxW(nullptr, win32::to_utf16(std::string(kNoWebView) + ".").c_str(), L"Merovin",
                    MB_OK | MB_ICONERROR);
    }
    return fail(kNoWebView);
  }

  // Nothing below is reached: the application stops when init() fails.
  int run() override { return exit_code_; }
  void post(std::function<void()>) override {}
  void quit(int exit_code) override { exit_code_ = exit_code; }
  Result<void> create_window(const WindowConfig&, const std::optional<Image>&, const WebviewSetup&) override {
    return none();
  }
  Result<void> show(std::string_view) override { return none(); }
  Result<void> hide(std::string_view) override { return none(); }
  Result<void> minimize(std::string_view) override { return none(); }
  Result<void> unminimize(std::string_view) override { return none(); }
  Result<void> set_focus(std::string_view) override { return none(); }
  Result<void> maximize(std::string_view) override { return none(); }
  Result<void> unmaximize(std::string_view) override { return none(); }
  Result<void> close(std::string_view) override { return none(); }
  Result<void> start_dragging(std::string_view) override { return none(); }
  Result<WindowState> window_state(std::string_view) const override { return none(); }
  Result<void> eval(std::string_view, std::string) override { return none(); }
  Result<void> create_tray(const TraySpec&) override { return none(); }
  Result<void> remove_tray(std::string_view) override { return none(); }
  Result<void> open_external(std::string_view) override { return none(); }

 private:
  static Error none() { return fail(kNoWebView); }
  int exit_code_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<Win32Backend>(); }

}  // namespace weft
