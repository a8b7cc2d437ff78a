// Sound and system notification for an incoming message, judged by the
// preferences of the moment and by whether the user can see the chat.
import { getPrefs } from "../foundation/services/prefs";
import { shownName } from "../foundation/shownName";
import { showMainWindow } from "../foundation/services/shell";
import { playSound } from "../foundation/services/sounds";
import type { FriendRecord, MessageRecord } from "../foundation/types";

export function notificationText(message: MessageRecord): string {
  switch (message.kind) {
    case "image":
      return "Изображение";
    case "voice":
      return "Голосовое сообщение";
    case "file":
      return message.attachment?.filename ? shownName(message.attachment.filename) : "Файл";
    default:
      return message.body;
  }
}

interface NotifyOptions {
  friends: FriendRecord[];
  /** Runs on a click, after the window was brought forward. */
  onOpen: (senderId: string) => void;
}

function showNotification(message: MessageRecord, { friends, onOpen }: NotifyOptions): void {
  const prefs = getPrefs();
  if (!prefs.desktopNotifications) return;
  const Notify = typeof window === "undefined" ? undefined : window.Notification;
  if (typeof Notify !== "function" || Notify.permission !== "granted") return;
  const sender = message.sender_id;
  const friend = friends.find((f) => f.id === sender);
  try {
    const note = new Notify(friend?.display_name ?? "Новое сообщение", {
      body: prefs.notificationPreview ? notificationText(message) : "Новое сообщение",
      tag: sender,
      // the client plays its own sound while sounds are on
      silent: prefs.soundsEnabled,
    });
    note.onclick = () => {
      // the window may be hidden in the tray: the shell brings it back first
      showMainWindow();
      window.focus();
      onOpen(sender);
      note.close();
    };
  } catch {
    // a platform that refuses the notification just shows none
  }
}

/** away: the message is not on screen (its chat is not the conversation shown), or the window does not have the focus. */
export function alertIncoming(message: MessageRecord, seen: boolean, options: NotifyOptions): void {
  const away = !seen || !document.hasFocus();
  if (away || getPrefs().messageSoundInActiveChat) void playSound("message");
  if (away) showNotification(message, options);
}
