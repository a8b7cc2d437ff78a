/*
 * Shows one notification-area icon and turns its callback messages into the handlers' events. The
 * constructor builds the popup menu and picks the icon; create() makes the hidden window, whose
 * callbacks send mouse messages to handle() and a shell start to add(). handle() reports each
 * mouse message first and only then, if the icon still exists, opens the menu, whose chosen item
 * reaches menu_event by its id. The destructor takes the icon out and frees the menu and any icon
 * it made.
 */
#include "win32/tray_icon.hpp"

#include "win32/icons.hpp"
#include "win32/message_window.hpp"
#include "win32/utf.hpp"

namespace weft::win32 {
namespace {

// The one icon of its window.
constexpr UINT kIconNumber = 1;

// Every Shell_NotifyIcon call names the icon by this owner window and number, so add and delete
// must build it the same way.
NOTIFYICONDATAW icon_data(HWND owner) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = owner;
  data.uID = kIconNumber;
  return data;
}

struct Mouse {
  TrayIconEvent::Kind kind;
  MouseButton button;
  ButtonState state;
};

// False for any other callback message. Double clicks are reported as Up; a move has no button, so
// it carries Left and Up.
bool mouse_of(UINT message, Mouse& mouse) {
  switch (message) {
    case WM_LBUTTONDOWN: mouse = {TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Down}; return true;
    case WM_LBUTTONUP: mouse = {TrayIconEvent::Kind::Click, MouseButton::Left, ButtonState::Up}; return true;
    case WM_LBUTTONDBLCLK: mouse = {TrayIconEvent::Kind::DoubleClick, MouseButton::Left, ButtonState::Up}; return true;
    case WM_RBUTTONDOWN: mouse = {TrayIconEvent::Kind::Click, MouseButton::Right, ButtonState::Down}; return true;
    case WM_RBUTTONUP: mouse = {TrayIconEvent::Kind::Click, MouseButton::Right, ButtonState::Up}; return true;
    case WM_RBUTTONDBLCLK: mouse = {TrayIconEvent::Kind::DoubleClick, MouseButton::Right, ButtonState::Up}; return true;
    case WM_MBUTTONDOWN: mouse = {TrayIconEvent::Kind::Click, MouseButton::Middle, ButtonState::Down}; return true;
    case WM_MBUTTONUP: mouse = {TrayIconEvent::Kind::Click, MouseButton::Middle, ButtonState::Up}; return true;
    case WM_MBUTTONDBLCLK: mouse = {TrayIconEvent::Kind::DoubleClick, MouseButton::Middle, ButtonState::Up}; return true;
    case WM_MOUSEMOVE: mouse = {TrayIconEvent::Kind::Move, MouseButton::Left, ButtonState::Up}; return true;
    default: return false;
  }
}

}  // namespace

TrayIcon::TrayIcon(const TraySpec& spec, TrayHandlers handlers, NotifyIcon notify)
    : spec_(spec), handlers_(std::move(handlers)), notify_(notify) {
  // Only an icon made from the spec's image is destroyed later; the stock fallback is not owned.
  if (spec_.icon) icon_ = icon_from_image(*spec_.icon);
  own_icon_ = icon_ != nullptr;
  if (!icon_) icon_ = ::LoadIconW(nullptr, IDI_APPLICATION);
  menu_ = ::CreatePopupMenu();
  UINT command = 1;  // item i is command i + 1; 0 is "nothing chosen"
  for (const MenuItemSpec& item : spec_.menu) {
    std::string text = item.text;
    // After a tab the menu draws the accelerator right-aligned, e.g. "Quit\tCtrl+Q".
    if (!item.accelerator.empty()) text += "\t" + item.accelerator;
    ::AppendMenuW(menu_, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), command++, to_utf16(text).c_str());
  }
}

TrayIcon::~TrayIcon() {
  NOTIFYICONDATAW data = icon_data(window_.hwnd());
  if (shown_) notify_(NIM_DELETE, &data);
  if (menu_) ::DestroyMenu(menu_);
  if (own_icon_) ::DestroyIcon(icon_);
}

Result<void> TrayIcon::create() {
  return window_.create({[this](UINT, UINT mouse_message) { handle(mouse_message); },
                         [this] {
                           (void)add();
                           // A failed add is not reported here; shown_changed lets the handlers
                           // read shown().
                           if (handlers_.shown_changed) handlers_.shown_changed();
                         }});
}

Result<void> TrayIcon::add() {
  NOTIFYICONDATAW data = icon_data(window_.hwnd());
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = MessageWindow::kTrayMessage;
  data.hIcon = icon_;
  // Cut to the array's length less one, so the zeroed last unit ends the text.
  const std::wstring tip = to_utf16(spec_.tooltip).substr(0, std::size(data.szTip) - 1);
  tip.copy(data.szTip, tip.size());
  // Still there from before the shell noticed us again: brought up to date instead.
  shown_ = notify_(NIM_ADD, &data) || notify_(NIM_MODIFY, &data);
  if (!shown_) return fail("the notification area refused the icon " + spec_.id);
  return {};
}

void TrayIcon::handle(UINT message) {
  Mouse mouse{};
  if (!mouse_of(message, mouse)) return;
  POINT at{};
  ::GetCursorPos(&at);
  TrayIconEvent event;
  event.kind = mouse.kind;
  event.button = mouse.button;
  event.state = mouse.state;
  event.x = at.x;
  event.y = at.y;
  // The handler may destroy this icon; alive_ dies with it, so an expired copy means no member may
  // be touched.
  const std::weak_ptr<bool> alive = alive_;
  handlers_.icon_event(event);
  if (alive.expired()) return;  // the handler removed this icon
  const bool opens = message == WM_RBUTTONUP || (message == WM_LBUTTONUP && spec_.menu_on_left_click);
  if (opens && !spec_.menu.empty()) open_menu();
}

void TrayIcon::open_menu() {
  POINT at{};
  ::GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if its owner is in front.
  const HWND owner = window_.hwnd();
  ::SetForegroundWindow(owner);
  // TPM_RETURNCMD makes the call return the chosen command, 0 when dismissed, instead of posting
  // it; TPM_NONOTIFY keeps the menu's notifications away.
  const UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON |
                     (::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
  const std::weak_ptr<bool> alive = alive_;
  const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(menu_, flags, at.x, at.y, owner, nullptr));
  // The menu's modal loop runs handlers, which may remove the icon.
  if (alive.expired()) return;
  ::PostMessageW(owner, WM_NULL, 0, 0);
  // With three items, a choice of 2 sends menu[1].id; 0 and anything out of range send nothing.
  if (chosen >= 1 && chosen <= spec_.menu.size()) handlers_.menu_event(spec_.menu[chosen - 1].id);
}

}  // namespace weft::win32
