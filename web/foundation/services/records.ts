// The checks of every record the server sends, at the one place it enters (the
// socket's decode, each REST answer). The server may be old, faulty or hostile:
// a field of the wrong type takes its default, a record that cannot name itself
// is left out, and what reaches the views always has the declared shape.
import type {
  AttachmentRecord,
  FriendRecord,
  MessageRecord,
  SearchUserRecord,
  TelegramDialogRecord,
  TelegramMessageRecord,
  TelegramStatusRecord,
  UserRecord,
} from "../types";

export type Fields = Record<string, unknown>;

export const isObject = (v: unknown): v is Fields => v !== null && typeof v === "object" && !Array.isArray(v);

/** An id: a non-empty string, or a number, as text; else null. */
export const asId = (v: unknown): string | null =>
  (typeof v === "string" && v !== "") || (typeof v === "number" && Number.isFinite(v)) ? String(v) : null;

const text = (v: unknown, fallback = ""): string => (typeof v === "string" ? v : fallback);
const textOrNull = (v: unknown): string | null => (typeof v === "string" ? v : null);
const flag = (v: unknown): boolean => v === true;
const count = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? Math.floor(v) : 0);
const countOrNull = (v: unknown): number | null => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? v : null);

/** A text the server gives to show (an error): only a string or a number; else null. */
export const shownText = (v: unknown): string | null =>
  typeof v === "string" ? v : typeof v === "number" && Number.isFinite(v) ? String(v) : null;

/** Each entry checked; entries that fail are left out. A value that is no list is refused (null). */
export function listOf<T>(check: (v: unknown) => T | null): (v: unknown) => T[] | null {
  return (v) => {
    if (!Array.isArray(v)) return null;
    const out: T[] = [];
    for (const entry of v) {
      const checked = check(entry);
      if (checked !== null) out.push(checked);
    }
    return out;
  };
}

function userFields(v: Fields, id: string): UserRecord {
  const username = text(v.username);
  return {
    id,
    username,
    display_name: text(v.display_name, username),
    bio: text(v.bio),
    avatar_color: text(v.avatar_color),
    avatar_id: asId(v.avatar_id),
    banner_id: asId(v.banner_id),
    created_at: text(v.created_at),
  };
}

export function asUser(v: unknown): UserRecord | null {
  if (!isObject(v)) return null;
  const id = asId(v.id);
  return id === null ? null : userFields(v, id);
}

/**
 * A profile change as a push carries it: only the fields it gives with their
 * right type, so a missing or mistyped one leaves the listed value as it is.
 */
export function asUserChange(v: unknown): (Partial<UserRecord> & { id: string }) | null {
  const user = asUser(v);
  if (user === null) return null;
  const given = v as Fields;
  const change: Partial<UserRecord> & { id: string } = { id: user.id };
  for (const key of ["username", "display_name", "bio", "avatar_color", "created_at"] as const) {
    if (typeof given[key] === "string") change[key] = given[key] as string;
  }
  for (const key of ["avatar_id", "banner_id"] as const) {
    if (key in given && (given[key] === null || asId(given[key]) !== null)) change[key] = user[key];
  }
  return change;
}

export function asSearchUser(v: unknown): SearchUserRecord | null {
  const user = asUser(v);
  return user && { ...user, online: flag((v as Fields).online) };
}

export function asFriend(v: unknown): FriendRecord | null {
  const user = asUser(v);
  if (user === null) return null;
  const f = v as Fields;
  return {
    ...user,
    status: f.status === "pending" ? "pending" : "accepted",
    direction: f.direction === "incoming" ? "incoming" : "outgoing",
    online: flag(f.online),
    last_seen: text(f.last_seen),
    unread: count(f.unread),
  };
}

export function asAttachment(v: unknown): AttachmentRecord | null {
  if (!isObject(v)) return null;
  const id = asId(v.id);
  if (id === null) return null;
  return {
    id,
    filename: text(v.filename),
    mime: text(v.mime),
    size: count(v.size),
    duration_ms: countOrNull(v.duration_ms),
    width: countOrNull(v.width),
    height: countOrNull(v.height),
    emoji: textOrNull(v.emoji),
  };
}

/** The fields every message has, own or Telegram. */
function messageFields(v: Fields) {
  return {
    body: text(v.body),
    kind: text(v.kind, "text") || "text",
    created_at: text(v.created_at),
    read_at: textOrNull(v.read_at),
    deleted: flag(v.deleted),
    attachment: asAttachment(v.attachment),
  };
}

export function asMessage(v: unknown): MessageRecord | null {
  if (!isObject(v)) return null;
  const id = asId(v.id);
  const sender = asId(v.sender_id);
  if (id === null || sender === null) return null;
  return {
    id,
    client_id: asId(v.client_id),
    sender_id: sender,
    recipient_id: asId(v.recipient_id) ?? "",
    ...messageFields(v),
  };
}

/** A Telegram id, as the bridge sends it: text or a number. */
const isChatId = (value: unknown) => typeof value === "string" || typeof value === "number";

/**
 * A Telegram message, once it names itself and its chat. Its ids stay in the
 * JSON type the bridge sent, which it expects back.
 */
export function asTelegramMessage(v: unknown): TelegramMessageRecord | null {
  if (!isObject(v)) return null;
  if (!isChatId(v.id) || !isChatId(v.chat_id)) return null;
  const clientId = asId(v.client_id);
  return {
    id: v.id as string,
    ...(clientId === null ? {} : { client_id: clientId }),
    chat_id: v.chat_id as string,
    sender_id: asId(v.sender_id) ?? "",
    sender_name: text(v.sender_name),
    sender_avatar_id: asId(v.sender_avatar_id),
    recipient_id: null,
    ...messageFields(v),
    outgoing: flag(v.outgoing),
  };
}

export function asTelegramDialog(v: unknown): TelegramDialogRecord | null {
  if (!isObject(v) || !isChatId(v.id)) return null;
  return {
    id: v.id as string,
    title: text(v.title),
    kind: v.kind === "group" || v.kind === "channel" ? v.kind : "user",
    username: textOrNull(v.username),
    avatar_id: asId(v.avatar_id),
    unread: count(v.unread),
    last_text: text(v.last_text),
    last_date: text(v.last_date),
    last_outgoing: flag(v.last_outgoing),
  };
}

export function asTelegramStatus(v: unknown): TelegramStatusRecord | null {
  if (!isObject(v)) return null;
  const account = isObject(v.account)
    ? { first_name: text(v.account.first_name), username: textOrNull(v.account.username), phone: textOrNull(v.account.phone) }
    : null;
  return {
    configured: flag(v.configured),
    linked: flag(v.linked),
    awaiting: v.awaiting === "code" || v.awaiting === "password" ? v.awaiting : "",
    account,
  };
}
