#pragma once
// A hidden top-level window: the backend's runs the tasks posted from any
// thread on the main thread; a tray icon's receives the icon's messages and
// hears the shell's "TaskbarCreated" broadcast, which reaches top-level
// windows only (a message-only window would miss it).
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

#include "weft/result.hpp"

namespace weft::win32 {

class MessageWindow {
 public:
  // A tray icon's callback message: wParam the icon's number, lParam the mouse message.
  static constexpr UINT kTrayMessage = WM_APP + 1;

  struct Handlers {
    std::function<void(UINT icon, UINT mouse_message)> tray;
    std::function<void()> taskbar_created;  // the shell restarted: the icons are gone
  };

  MessageWindow() = default;
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  Result<void> create(Handlers handlers);
  HWND hwnd() const { return hwnd_; }
  // Thread-safe. Tasks posted once the window is gone are dropped.
  void post(std::function<void()> task);

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void run_tasks();

  HWND hwnd_ = nullptr;
  Handlers handlers_;
  UINT taskbar_created_ = 0;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
};

}  // namespace weft::win32
