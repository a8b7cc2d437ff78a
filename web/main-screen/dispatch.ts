// The main screen's share of the realtime socket: one row per message type it
// takes. A value of the wrong shape is ignored whole: it changes nothing.
import type { RealtimeMessage } from "../foundation/services/realtime";
import type { ToastKind } from "../foundation/widgets/Toasts";
import type { FriendRecord, MessageRecord, UserRecord } from "../foundation/types";
import { bumpUnread, mergeUser, setOnline } from "./friends";
import { acknowledge, appendMessage, markDeleted, markRead } from "./messages";

/** What the rows read and change; the main screen gives the current state at every call. */
export interface DispatchContext {
  meId: string;
  activeId: () => string | null;
  updateMessages: (change: (list: MessageRecord[]) => MessageRecord[]) => void;
  updateFriends: (change: (list: FriendRecord[]) => FriendRecord[]) => void;
  markTyping: (id: string) => void;
  clearTyping: (id: string) => void;
  /** The open chat's incoming message: report it read (when the user can see it). */
  reportRead: (peerId: string) => void;
  pushToast: (text: string, kind: ToastKind) => void;
  reloadFriends: () => void;
  /** Sound and notification, after the state changes; `open` = for the open chat. */
  alertIncoming: (message: MessageRecord, open: boolean) => void;
  now?: () => string;
}

type Fields = Record<string, unknown>;
const isObject = (v: unknown): v is Fields => v !== null && typeof v === "object" && !Array.isArray(v);
const isId = (v: unknown): v is string | number => (typeof v === "string" && v !== "") || typeof v === "number";

function asMessage(v: unknown): MessageRecord | null {
  if (!isObject(v) || !isId(v.id) || !isId(v.sender_id)) return null;
  return { ...(v as unknown as MessageRecord), id: String(v.id), sender_id: String(v.sender_id) };
}

function asUser(v: unknown): UserRecord | null {
  if (!isObject(v) || !isId(v.id)) return null;
  return { ...(v as unknown as UserRecord), id: String(v.id) };
}

const userName = (user: UserRecord) => String(user.display_name ?? user.username ?? "");

// What the main screen does with each type of message it takes from the socket.
const HANDLER_BY_TYPE: Record<string, (m: Fields, ctx: DispatchContext) => void> = {
  message(m, ctx) {
    const message = asMessage(m.message);
    if (!message) return;
    const sender = message.sender_id;
    const open = sender === ctx.activeId();
    ctx.clearTyping(sender);
    if (open) {
      ctx.updateMessages((list) => appendMessage(list, message));
      ctx.reportRead(sender);
    } else {
      ctx.updateFriends((list) => bumpUnread(list, sender));
    }
    ctx.alertIncoming(message, open);
  },
  message_ack(m, ctx) {
    const message = asMessage(m.message);
    if (!message || !isId(m.client_id)) return;
    const clientId = String(m.client_id);
    ctx.updateMessages((list) => acknowledge(list, clientId, message));
  },
  message_deleted(m, ctx) {
    if (!isId(m.id)) return;
    const id = String(m.id);
    ctx.updateMessages((list) => markDeleted(list, id));
  },
  presence(m, ctx) {
    if (!isId(m.user_id)) return;
    const id = String(m.user_id);
    const online = Boolean(m.online);
    ctx.updateFriends((list) => setOnline(list, id, online));
    if (!online) ctx.clearTyping(id);
  },
  user_updated(m, ctx) {
    const user = asUser(m.user);
    if (user) ctx.updateFriends((list) => mergeUser(list, user));
  },
  typing(m, ctx) {
    if (isId(m.from)) ctx.markTyping(String(m.from));
  },
  read(m, ctx) {
    // The event names its reader: marks of another chat's reader must not land here.
    const active = ctx.activeId();
    if (active === null) return;
    if (m.from !== undefined && m.from !== null && String(m.from) !== active) return;
    const now = ctx.now?.() ?? new Date().toISOString();
    ctx.updateMessages((list) => markRead(list, ctx.meId, now));
  },
  friend_request(m, ctx) {
    const user = asUser(m.user);
    if (!user) return;
    ctx.pushToast(`Заявка в друзья: ${userName(user)}`, "info");
    ctx.reloadFriends();
  },
  friend_accepted(m, ctx) {
    const user = asUser(m.user);
    if (!user) return;
    ctx.pushToast(`${userName(user)} принял(а) заявку`, "success");
    ctx.reloadFriends();
  },
  friend_removed(_m, ctx) {
    ctx.reloadFriends();
  },
  error(m, ctx) {
    const text = m.error === undefined || m.error === null ? "Ошибка" : String(m.error);
    ctx.pushToast(text, "error");
  },
};

export function dispatchRealtime(message: RealtimeMessage, ctx: DispatchContext): void {
  if (!isObject(message) || typeof message.type !== "string") return;
  if (!Object.hasOwn(HANDLER_BY_TYPE, message.type)) return;
  HANDLER_BY_TYPE[message.type](message, ctx);
}
