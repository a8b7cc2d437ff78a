/*
 * Runs closures posted from any thread on the thread that owns a hidden window, and passes tray
 * and TaskbarCreated messages to the handlers given to create. post queues under the mutex and
 * sends one wake-up message only when the queue goes from empty to one task; run_tasks takes the
 * whole queue in one swap. The window keeps a pointer to this object, which the destructor clears
 * before destroying the window.
 */
#include "win32/message_window.hpp"

#include "win32/utf.hpp"

namespace weft::win32 {
namespace {

constexpr wchar_t kMessageClass[] = L"WeftMessageWindow";
constexpr UINT kRunTasks = WM_APP + 2;

}  // namespace

MessageWindow::~MessageWindow() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set first, so a post from another thread stops queuing before the window goes.
    closed_ = true;
  }
  if (hwnd_) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  // The tasks are moved out under the lock and destroyed after it is released, so no captured
  // state is destroyed while the mutex is held.
  dropped.swap(tasks_);
}

Result<void> MessageWindow::create(Handlers handlers) {
  handlers_ = std::move(handlers);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kMessageClass;
  // A second MessageWindow reuses the class already registered.
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail("cannot register the message window: " + last_error_text());
  }
  taskbar_created_ = ::RegisterWindowMessageW(L"TaskbarCreated");
  hwnd_ = ::CreateWindowExW(0, kMessageClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd_) return fail("cannot create the message window: " + last_error_text());
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return {};
}

void MessageWindow::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_ || !hwnd_) return;
  tasks_.push_back(std::move(task));
  // A longer queue already has a wake-up pending.
  if (tasks_.size() == 1) ::PostMessageW(hwnd_, kRunTasks, 0, 0);
}

void MessageWindow::run_tasks() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(tasks_);
  }
  // A task may post more; those run on the next turn, after other messages.
  for (auto& task : batch) task();
}

LRESULT CALLBACK MessageWindow::proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) {
    if (message == kRunTasks) {
      self->run_tasks();
      return 0;
    }
    if (message == kTrayMessage) {
      if (self->handlers_.tray) self->handlers_.tray(static_cast<UINT>(wparam), static_cast<UINT>(lparam));
      return 0;
    }
    if (message == self->taskbar_created_ && self->taskbar_created_ != 0) {
      if (self->handlers_.taskbar_created) self->handlers_.taskbar_created();
      return 0;
    }
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace weft::win32
