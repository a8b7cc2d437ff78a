// The open chat's message list: pure steps that each answer a new list, so the
// realtime handler, the history answer and the send path can share one state.
import type { AttachmentRecord, MessageRecord } from "../foundation/types";

const isSame = (a: MessageRecord, b: MessageRecord) =>
  a.id === b.id || (!!a.client_id && !!b.client_id && a.client_id === b.client_id);

/** Appends a message unless one with its id (or client id) is already listed. */
export function appendMessage(list: MessageRecord[], message: MessageRecord): MessageRecord[] {
  return list.some((m) => isSame(m, message)) ? list : [...list, message];
}

/**
 * The history answer with what arrived while it loaded: a message the answer
 * already holds (by id or client id) is not repeated, the rest follow in order.
 */
export function mergeHistory(history: MessageRecord[], arrived: MessageRecord[]): MessageRecord[] {
  return arrived.reduce(appendMessage, history);
}

/** The optimistic entry under `clientId` becomes the stored record; its client flags go. */
export function acknowledge(list: MessageRecord[], clientId: string, stored: MessageRecord): MessageRecord[] {
  const at = list.findIndex((m) => m.id === clientId);
  if (at < 0) return list;
  const next = list.slice();
  next[at] = { ...stored, client_id: clientId };
  // The peer's copy may have come first (the server sends both at once): keep one row.
  return next.filter((m, i) => i === at || m.id !== stored.id);
}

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

export function markFailed(list: MessageRecord[], id: string): MessageRecord[] {
  return list.map((m) => (m.id === id ? { ...m, pending: false, failed: true } : m));
}

export function removeMessage(list: MessageRecord[], id: string): MessageRecord[] {
  return list.filter((m) => m.id !== id);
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
 * The list after the connection came back: the server's history (its newest
 * page), with the local entries it does not hold. Stored messages older than
 * that page stay in front of it, unless the page does not reach back to what
 * was shown (a gap would be hidden), and unsent entries follow it. An entry
 * that was pending when the history was asked for and that the history lacks
 * was never stored (its acknowledgement could only have come over the lost
 * socket), so it is failed and offered for retry; one sent since stays
 * pending, as its acknowledgement comes over the new socket.
 */
export function reconcileHistory(
  history: MessageRecord[],
  local: MessageRecord[],
  pendingBefore: ReadonlySet<string>,
): MessageRecord[] {
  const missing = local.filter((m) => !history.some((h) => isSame(h, m)));
  const unsent = missing.filter((m) => m.pending || m.failed);
  const joint = history.length ? local.findIndex((m) => isSame(history[0], m)) : -1;
  const older = joint < 0 ? [] : local.slice(0, joint).filter((m) => !m.pending && !m.failed && missing.includes(m));
  const failed = (m: MessageRecord) =>
    m.pending && pendingBefore.has(m.client_id ?? m.id) ? { ...m, pending: false, failed: true } : m;
  return [...older, ...history, ...unsent.map(failed)];
}
