// Records as the messenger server sends them (snake-case keys, ids are opaque
// strings, times are ISO 8601 strings). A "string | null" field may also be absent.

export interface UserRecord {
  id: string;
  username: string;
  display_name: string;
  bio: string;
  avatar_color: string;
  avatar_id?: string | null;
  banner_id?: string | null;
  created_at: string;
}

/** A people-search result: a user plus whether they are connected now. */
export interface SearchUserRecord extends UserRecord {
  online: boolean;
}

export interface FriendRecord extends UserRecord {
  status: "accepted" | "pending";
  direction: "incoming" | "outgoing";
  online: boolean;
  last_seen: string;
  unread: number;
}

type MessageKind =
  | "text"
  | "image"
  | "voice"
  | "audio"
  | "file"
  | "sticker"
  | "gif"
  | "video"
  | "round"
  | "deleted";

export interface AttachmentRecord {
  id: string;
  filename: string;
  mime: string;
  size: number;
  duration_ms?: number | null;
  width?: number | null;
  height?: number | null;
  emoji?: string | null;
}

export interface MessageRecord {
  id: string;
  client_id?: string | null;
  sender_id: string;
  recipient_id: string;
  body: string;
  kind: MessageKind | string;
  created_at: string;
  read_at?: string | null;
  deleted: boolean;
  attachment?: AttachmentRecord | null;
  /** Client only: sent, acknowledgement not yet received. */
  pending?: boolean;
  /** Client only: sending failed; a retry is offered. */
  failed?: boolean;
}

export interface AuthAnswer {
  user: UserRecord;
  token: string;
}

/** One entry of a peer connection's `iceServers`, handed on unchanged. */
export interface IceServerEntry {
  urls: string | string[];
  username?: string;
  credential?: string;
}

export interface IceAnswer {
  ice_servers: IceServerEntry[];
}

// Telegram bridge records.

interface TelegramAccount {
  first_name: string;
  username?: string | null;
  phone?: string | null;
}

export interface TelegramStatusRecord {
  configured: boolean;
  linked: boolean;
  awaiting: "" | "code" | "password";
  account: TelegramAccount | null;
}

export interface TelegramDialogRecord {
  id: string;
  title: string;
  kind: "user" | "group" | "channel";
  username?: string | null;
  avatar_id?: string | null;
  unread: number;
  last_text: string;
  last_date: string;
  last_outgoing: boolean;
}

export interface TelegramMessageRecord {
  id: string;
  client_id?: string;
  chat_id: string;
  sender_id: string;
  sender_name: string;
  sender_avatar_id?: string | null;
  recipient_id: null;
  body: string;
  kind: MessageKind | string;
  created_at: string;
  read_at: string | null;
  deleted: boolean;
  outgoing: boolean;
  attachment?: AttachmentRecord | null;
  pending?: boolean;
  failed?: boolean;
}

export interface TelegramCodeAnswer {
  status: string;
  hint: string;
}
