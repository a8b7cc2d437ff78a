import type { AttachmentRecord, MessageRecord, TelegramMessageRecord } from "../foundation/types";
import type { AttachmentKind } from "./composer/uploadRoutine";

export type ChatMessage = MessageRecord | TelegramMessageRecord;

/**
 * One open conversation as the chat view shows it, whichever service holds it:
 * the friend chat and the Telegram controller each make theirs. What a chat
 * cannot do is absent.
 */
export interface Conversation {
  /** A friend's user id or a Telegram chat id: another id is another conversation. */
  id: string;
  title: string;
  /** The avatar's placeholder colour, of the head and of the peers beside their messages. */
  color: string;
  avatarId: string | null;
  /** The peer's presence, where the service tells it: the avatar's dot and the head's line. */
  online?: boolean;
  /** The head's line of a chat without presence: what kind of chat it is. */
  kindLabel?: string;
  /** Each message names its own sender (`sender_name`, `sender_avatar_id`), as in a group; else every peer message is the chat's. */
  sendersNamed: boolean;
  /** The `sender_id` of the user's own messages. */
  mySenderId: string;
  messages: readonly ChatMessage[];
  loading: boolean;
  /** The history could not be loaded: what the chat says instead, and how to try again. */
  failed?: { text: string; retry: () => void };
  /** The peer is typing now. */
  typing: boolean;
  /** What the chat says while it has no messages. */
  empty: {
    text: string;
    /** Phrases offered to begin with, each sent as it stands. */
    starters: readonly string[];
    /** The chat's avatar is shown; else the title's first letter. */
    avatar: boolean;
  };
  sendText: (text: string) => void;
  /** Sends to this chat, even when another is open by the time the upload ends. */
  sendAttachment: (attachment: AttachmentRecord, kind: AttachmentKind) => void;
  retry: (message: ChatMessage) => void;
  /** The user typed (throttled by the composer): the peer is told. */
  typed?: () => void;
  delete?: (id: string) => void;
  call?: (video: boolean) => void;
  openProfile?: () => void;
  close: () => void;
}
