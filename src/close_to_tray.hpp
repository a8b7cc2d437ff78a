#pragma once
// Closing the window: while the close-to-tray flag is set, a close request
// hides the window to the tray instead.
#include <mutex>

#include "weft/app.hpp"

namespace merovin_app_lib {

// The shell's one piece of shared state: whether closing the window hides it.
// Every read and write holds the lock for that one access only.
class CloseToTray {
 public:
  explicit CloseToTray(bool flag) : flag_(flag) {}
  bool get() const {
    std::lock_guard lock(mutex_);
    return flag_;
  }
  void set(bool flag) {
    std::lock_guard lock(mutex_);
    flag_ = flag;
  }

 private:
  mutable std::mutex mutex_;
  bool flag_;
};

// The window-event listener: vetoes a close request and hides the window
// while the flag is set; otherwise the close goes ahead.
void on_close_requested(weft::Window& window, weft::WindowEvent& event);

}  // namespace merovin_app_lib
