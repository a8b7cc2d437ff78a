// The main screen's share of the realtime socket: one handler per message type
// it takes, of a message the socket has decoded already.
import type { ServerMessage } from "../foundation/services/realtime";
import type { ToastKind } from "../foundation/widgets/Toasts";
import type { FriendRecord, MessageRecord } from "../foundation/types";
import { mergeUser, setOnline } from "./friends";
import { markDeleted, markRead } from "./messages";

/** What the handlers read and change; the main screen gives the current state at every call. */
export interface DispatchContext {
  meId: string;
  activeId: () => string | null;
  updateMessages: (change: (list: MessageRecord[]) => MessageRecord[]) => void;
  /** Lists a message of the open chat's peer (once). */
  appendArrived: (message: MessageRecord) => void;
  /** The server stored an own send: its entry, in whichever chat it is, becomes the stored message. */
  acknowledged: (clientId: string, message: MessageRecord) => void;
  updateFriends: (change: (list: FriendRecord[]) => FriendRecord[]) => void;
  /** A message from this peer that the user has not seen: the friend's count goes up. */
  countUnread: (peerId: string) => void;
  markTyping: (id: string) => void;
  clearTyping: (id: string) => void;
  /** The chat with this peer is the conversation on screen, and the user is at the window. */
  onScreen: (peerId: string) => boolean;
  /** What came in the chat on screen has been seen: its count goes and it is reported read. */
  markSeen: (peerId: string) => void;
  pushToast: (text: string, kind: ToastKind) => void;
  reloadFriends: () => void;
  /** Sound and notification, after the state changes; `seen` = on screen now. */
  alertIncoming: (message: MessageRecord, seen: boolean) => void;
  now?: () => string;
}

type MainScreenType =
  | "message"
  | "message_ack"
  | "message_deleted"
  | "presence"
  | "user_updated"
  | "typing"
  | "read"
  | "friend_request"
  | "friend_accepted"
  | "friend_removed"
  | "error";

// What the main screen does with each type of message it takes from the socket.
const HANDLER_BY_TYPE: { [T in MainScreenType]: (m: Extract<ServerMessage, { type: T }>, ctx: DispatchContext) => void } = {
  message({ message }, ctx) {
    // a message for someone else (a faulty server's) is no one's here
    if (message.recipient_id !== "" && message.recipient_id !== ctx.meId) return;
    const sender = message.sender_id;
    const seen = ctx.onScreen(sender);
    ctx.clearTyping(sender);
    if (sender === ctx.activeId()) ctx.appendArrived(message);
    // An open chat out of sight (behind the Telegram chats, in a window the user
    // is away from) counts the message until the user sees it.
    if (seen) ctx.markSeen(sender);
    else ctx.countUnread(sender);
    ctx.alertIncoming(message, seen);
  },
  message_ack({ client_id: clientId, message }, ctx) {
    ctx.acknowledged(clientId, message);
  },
  message_deleted({ id }, ctx) {
    ctx.updateMessages((list) => markDeleted(list, id));
  },
  presence({ user_id: id, online }, ctx) {
    ctx.updateFriends((list) => setOnline(list, id, online));
    if (!online) ctx.clearTyping(id);
  },
  user_updated({ user }, ctx) {
    ctx.updateFriends((list) => mergeUser(list, user));
  },
  typing({ from }, ctx) {
    ctx.markTyping(from);
  },
  read({ from }, ctx) {
    // The event names its reader: marks of another chat's reader must not land here.
    const active = ctx.activeId();
    if (active === null) return;
    if (from !== undefined && from !== active) return;
    const now = ctx.now?.() ?? new Date().toISOString();
    ctx.updateMessages((list) => markRead(list, ctx.meId, now));
  },
  friend_request({ user }, ctx) {
    ctx.pushToast(`Заявка в друзья: ${user.display_name}`, "info");
    ctx.reloadFriends();
  },
  friend_accepted({ user }, ctx) {
    ctx.pushToast(`${user.display_name} принял(а) заявку`, "success");
    ctx.reloadFriends();
  },
  friend_removed(_m, ctx) {
    ctx.reloadFriends();
  },
  error({ error }, ctx) {
    ctx.pushToast(error ?? "Ошибка", "error");
  },
};

/** Runs the main screen's handler of the message's type; other types are the calls' and Telegram's. */
export function dispatchRealtime(message: ServerMessage, ctx: DispatchContext): void {
  if (!Object.hasOwn(HANDLER_BY_TYPE, message.type)) return;
  const handle = HANDLER_BY_TYPE[message.type as MainScreenType] as (m: ServerMessage, ctx: DispatchContext) => void;
  handle(message, ctx);
}
