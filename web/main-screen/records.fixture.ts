// Small records for the tests of this folder.
import type { FriendRecord, MessageRecord, UserRecord } from "../foundation/types";

export const ME: UserRecord = {
  id: "me",
  username: "dorin",
  display_name: "Дорин",
  bio: "",
  avatar_color: "#6d5efc",
  avatar_id: null,
  banner_id: null,
  created_at: "2024-01-01T00:00:00Z",
};

export function friend(id: string, fields: Partial<FriendRecord> = {}): FriendRecord {
  return {
    id,
    username: id,
    display_name: id,
    bio: "",
    avatar_color: "#e17076",
    avatar_id: null,
    banner_id: null,
    created_at: "2024-02-01T00:00:00Z",
    status: "accepted",
    direction: "outgoing",
    online: false,
    last_seen: "2024-03-01T00:00:00Z",
    unread: 0,
    ...fields,
  };
}

export function message(id: string, fields: Partial<MessageRecord> = {}): MessageRecord {
  return {
    id,
    client_id: null,
    sender_id: "anna",
    recipient_id: "me",
    body: "текст " + id,
    kind: "text",
    created_at: "2024-03-01T10:00:00.000Z",
    read_at: null,
    deleted: false,
    attachment: null,
    ...fields,
  };
}
