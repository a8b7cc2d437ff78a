// Pure updates of the open chat's messages and of the dialog list, applied to
// the newest lists by the Telegram controller.
import { mergeCatchUp, type ListRules } from "../conversation/chatMessages";
import { isDrawnPicture } from "../foundation/services/mediaTypes";
import type { AttachmentRecord, TelegramDialogRecord, TelegramMessageRecord } from "../foundation/types";

/** The kind under which an uploaded file is sent: a picture the page would not draw (an SVG) goes as a file. */
export function attachmentKind(attachment: AttachmentRecord): "image" | "voice" | "file" {
  if (isDrawnPicture(attachment.mime)) return "image";
  if (attachment.duration_ms !== null && attachment.duration_ms !== undefined) return "voice";
  return "file";
}

/** Chat ids compared as text, whichever JSON type the server gives them. */
export function sameChat(a: string | number, b: string | number): boolean {
  return String(a) === String(b);
}

/** Both entries stand for one message: the same id, or one is this client's own send of the other. */
function sameMessage(a: TelegramMessageRecord, b: TelegramMessageRecord): boolean {
  if (a.id === b.id) return true;
  const ours = a.client_id ?? null;
  const theirs = b.client_id ?? null;
  return (ours !== null && (ours === theirs || ours === b.id)) || (theirs !== null && theirs === a.id);
}

/**
 * The server does not know the client's ids: a message is one by its id or by the
 * client id an entry keeps from its send, either way round. A copy of a listed
 * message (a server's echo of our own send) takes the entry's place.
 */
export const TELEGRAM_CHAT: ListRules<TelegramMessageRecord> = {
  same: sameMessage,
  // an id and a client id are compared either way round: one kind of key
  keys: (m) => (m.client_id == null ? [String(m.id)] : [String(m.id), String(m.client_id)]),
  repeat: "replace",
};

/** The dialog of a new message brought up to date in its place; `open` keeps its unread count. */
export function dialogsAfterMessage(
  dialogs: TelegramDialogRecord[],
  message: TelegramMessageRecord,
  open: boolean,
): TelegramDialogRecord[] {
  if (!dialogs.some((dialog) => sameChat(dialog.id, message.chat_id))) return dialogs;
  return dialogs.map((dialog) =>
    !sameChat(dialog.id, message.chat_id)
      ? dialog
      : {
          ...dialog,
          unread: open || message.outgoing ? dialog.unread : dialog.unread + 1,
          last_text: message.body !== "" ? message.body : message.attachment?.filename ?? "",
          last_date: message.created_at,
          last_outgoing: message.outgoing,
        },
  );
}

export function dialogsWithoutUnread(dialogs: TelegramDialogRecord[], id: string): TelegramDialogRecord[] {
  return dialogs.map((dialog) => (sameChat(dialog.id, id) && dialog.unread !== 0 ? { ...dialog, unread: 0 } : dialog));
}

/**
 * The open chat after the connection came back: the server's history, which has
 * what was pushed while the socket was down and the newest version of every
 * message it holds, merged into the list as it is now (`requested`: the list when
 * the history was asked for), so that what came meanwhile and the local sends it
 * does not hold (pending, or failed for a retry) stay.
 */
export const resyncedHistory = (
  history: TelegramMessageRecord[],
  local: TelegramMessageRecord[],
  requested: readonly TelegramMessageRecord[],
): TelegramMessageRecord[] => mergeCatchUp(history, local, requested, TELEGRAM_CHAT);
