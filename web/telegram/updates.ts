// Pure updates of the open chat's messages and of the dialog list, applied to
// the newest lists by the Telegram controller.
import type { AttachmentRecord, TelegramDialogRecord, TelegramMessageRecord } from "../foundation/types";

/** The kind under which an uploaded file is sent. */
export function attachmentKind(attachment: AttachmentRecord): "image" | "voice" | "file" {
  if (attachment.mime.startsWith("image/")) return "image";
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

/** The newer record, still carrying the `client_id` of the entry it replaces. */
function withClientId(message: TelegramMessageRecord, old: TelegramMessageRecord): TelegramMessageRecord {
  const clientId = message.client_id ?? old.client_id;
  return clientId === undefined ? message : { ...message, client_id: clientId };
}

/**
 * Adds a message to the list, or replaces in place the entry it already stands
 * for (a server's echo of our own send, or its acknowledgement); the entry's
 * `client_id` is kept so that a later echo is still recognised. Any further
 * entry for the same message is dropped.
 */
export function upsertMessage(list: TelegramMessageRecord[], message: TelegramMessageRecord): TelegramMessageRecord[] {
  const index = list.findIndex((entry) => sameMessage(entry, message));
  if (index < 0) return [...list, message];
  const merged = withClientId(message, list[index]);
  return list.flatMap((entry, i) => (i === index ? [merged] : i > index && sameMessage(entry, merged) ? [] : [entry]));
}

/** A send's answer in place of its optimistic entry; nothing when that entry is gone (another chat is open). */
export function acknowledgeMessage(list: TelegramMessageRecord[], message: TelegramMessageRecord): TelegramMessageRecord[] {
  return list.some((entry) => sameMessage(entry, message)) ? upsertMessage(list, message) : list;
}

/** A loaded history with the entries that arrived while it loaded (pushes, sends) kept after it. */
export function mergeHistory(history: TelegramMessageRecord[], arrived: TelegramMessageRecord[]): TelegramMessageRecord[] {
  return arrived.reduce(upsertMessage, history);
}

/** An edit (of the open chat) replaces the loaded message whole; an edit of a message not loaded is dropped. */
export function applyEdit(list: TelegramMessageRecord[], message: TelegramMessageRecord): TelegramMessageRecord[] {
  const index = list.findIndex((entry) => entry.id === message.id);
  if (index < 0) return list;
  const edited = withClientId(message, list[index]);
  return list.map((entry, i) => (i === index ? edited : entry));
}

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
