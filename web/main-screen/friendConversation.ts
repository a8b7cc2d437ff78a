// The open chat with a friend as the chat view shows it.
import type { Conversation } from "../conversation/chatTypes";
import type { AttachmentKind } from "../conversation/composer/Composer";
import { historyFailure } from "../conversation/historyFailure";
import type { AttachmentRecord, FriendRecord, MessageRecord } from "../foundation/types";

const EMPTY: Conversation["empty"] = {
  text: "Здесь пока пусто. Начните разговор — сообщения увидите только вы двое.",
  starters: ["Привет 👋", "Как дела?", "Свободен сейчас?"],
  avatar: true,
};

interface FriendChat {
  meId: string;
  messages: MessageRecord[];
  loading: boolean;
  /** The history failed to load; `retryHistory` asks again. */
  failed?: boolean;
  retryHistory?: () => void;
  typing: boolean;
  sendText: (text: string) => void;
  /** Sends to `to`, the chat open when the upload started. */
  sendAttachment: (attachment: AttachmentRecord, kind: AttachmentKind, to: string) => void;
  retrySend: Conversation["retry"];
  requestDelete: (id: string) => void;
  sendTyping: () => void;
  startCall: (friend: FriendRecord, video: boolean) => void;
  openProfile: (friendId: string) => void;
  close: () => void;
}

export function friendConversation(friend: FriendRecord, chat: FriendChat): Conversation {
  return {
    id: friend.id,
    title: friend.display_name,
    color: friend.avatar_color,
    avatarId: friend.avatar_id ?? null,
    online: friend.online,
    sendersNamed: false,
    mySenderId: chat.meId,
    messages: chat.messages,
    loading: chat.loading,
    failed: historyFailure(chat.failed, chat.retryHistory),
    typing: chat.typing,
    empty: EMPTY,
    sendText: chat.sendText,
    sendAttachment: (attachment, kind) => chat.sendAttachment(attachment, kind, friend.id),
    retry: chat.retrySend,
    typed: chat.sendTyping,
    delete: chat.requestDelete,
    call: (video) => chat.startCall(friend, video),
    openProfile: () => chat.openProfile(friend.id),
    close: chat.close,
  };
}
