#pragma once
// One notification-area icon with its menu. Its messages come through a
// hidden window of its own; every press, release and double click is
// reported with its button, and the menu opens at the pointer on a right
// release (on a left one too where `menu_on_left_click` is set), after the event.
// At log-on the notification area may not be up yet: the icon is kept and
// added when the shell says it has started (its handlers' shown_changed then).
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "win32/message_window.hpp"
#include "weft/backend.hpp"

namespace weft::win32 {

// The shell's notification-area call (Shell_NotifyIconW).
using NotifyIcon = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);

class TrayIcon final : public PlatformTray {
 public:
  TrayIcon(const TraySpec& spec, TrayHandlers handlers, NotifyIcon notify);
  ~TrayIcon() override;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The icon's window, which its messages and the shell's restarts reach.
  Result<void> create();
  // Puts the icon into the notification area (again, after the shell restarted).
  Result<void> add();
  // Whether the notification area holds the icon: the last add() went through.
  bool shown() const override { return shown_; }

 private:
  // One of the icon's callback messages (WM_LBUTTONUP, ...).
  void handle(UINT mouse_message);
  void open_menu();

  MessageWindow window_;
  TraySpec spec_;
  TrayHandlers handlers_;
  NotifyIcon notify_;
  bool shown_ = false;
  HICON icon_ = nullptr;
  bool own_icon_ = false;
  HMENU menu_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace weft::win32
