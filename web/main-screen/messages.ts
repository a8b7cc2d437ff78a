// The open friend chat's message list: its rules for the shared steps, and the
// steps only a friend chat takes (deletions, read marks, the resync after a
// reconnection).
import { mergeCatchUp, type ListRules } from "../conversation/chatMessages";
import { findListed } from "../conversation/listIndex";
import type { AttachmentRecord, MessageRecord } from "../foundation/types";

/** An entry of this client that the server has not stored yet: its id is its client id. */
const unstored = (m: MessageRecord) => m.id === m.client_id;

// A client id is the sender's own and only ties an unsent entry to its stored
// copy: another sender's message, or a stored message whose sender used the
// same client id again, is another message.
const isSame = (a: MessageRecord, b: MessageRecord) =>
  a.sender_id === b.sender_id &&
  (a.id === b.id || (!!a.client_id && a.client_id === b.client_id && (unstored(a) || unstored(b))));

/** One message by its sender and its id, or an unsent entry by its client id; a copy of a listed message is dropped. */
export const FRIEND_CHAT: ListRules<MessageRecord> = {
  same: isSame,
  keys: (m) => (m.client_id ? [`${m.sender_id} ${m.id}`, `${m.sender_id} client ${m.client_id}`] : [`${m.sender_id} ${m.id}`]),
  repeat: "keep",
};

export function markDeleted(list: MessageRecord[], id: string): MessageRecord[] {
  return list.map((m) => (m.id === id ? { ...m, deleted: true, body: "", kind: "deleted", attachment: null } : m));
}

/** Own messages without a read time get `now`; a failed one never reached the peer and stays unread. */
export function markRead(list: MessageRecord[], meId: string, now: string): MessageRecord[] {
  let changed = false;
  const next = list.map((m) => {
    if (m.sender_id !== meId || m.read_at || m.failed) return m;
    changed = true;
    return { ...m, read_at: now };
  });
  return changed ? next : list;
}

export function optimisticMessage(
  id: string,
  meId: string,
  to: string,
  body: string,
  kind: string,
  attachment: AttachmentRecord | null,
  now = new Date(),
): MessageRecord {
  return {
    id,
    client_id: id,
    sender_id: meId,
    recipient_id: to,
    body,
    kind,
    created_at: now.toISOString(),
    read_at: null,
    deleted: false,
    attachment,
    pending: true,
  };
}

/**
 * Whether the history (the server's newest page; `complete` when it is the whole
 * conversation) reaches back to the time of a local entry: it holds the stored
 * message that the entry followed, or everything. Only then does a history that
 * lacks an entry show that the server never stored it. No clocks are compared:
 * the entry's time is the client's, the history's the server's.
 */
export function historyCovers(history: MessageRecord[], local: MessageRecord[], entry: MessageRecord, complete: boolean): boolean {
  if (complete) return true;
  const at = local.indexOf(entry);
  for (let i = at - 1; i >= 0; i--) {
    const before = local[i];
    if (before.pending || before.failed) continue;
    return history.some((h) => isSame(h, before));
  }
  return false;
}

/**
 * The list after the connection came back: the server's history (its newest
 * page) merged into the list, which may have grown while it was on its way
 * (`requested`: the list when it was asked for). An entry that was pending then,
 * that the history lacks and whose time the history covers, was never stored
 * (its acknowledgement could only have come over the lost socket), so it is
 * failed and offered for retry; one the history does not reach back to, or one
 * sent since, stays pending.
 */
export function reconcileHistory(
  history: MessageRecord[],
  local: MessageRecord[],
  requested: readonly MessageRecord[],
  complete = false,
): MessageRecord[] {
  const pendingBefore = (m: MessageRecord) => !!requested[findListed(requested, m, isSame, FRIEND_CHAT.keys)]?.pending;
  return mergeCatchUp(history, local, requested, FRIEND_CHAT).map((m) =>
    m.pending && pendingBefore(m) && historyCovers(history, local, m, complete) ? { ...m, pending: false, failed: true } : m,
  );
}
