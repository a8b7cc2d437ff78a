// The friends list: pure updates from realtime events, and the orders and
// search match that the sidebar and the chat-switching keys share.
import type { FriendRecord, UserRecord } from "../foundation/types";

function update(list: FriendRecord[], id: string, change: (f: FriendRecord) => FriendRecord): FriendRecord[] {
  let changed = false;
  const next = list.map((f) => {
    if (f.id !== id) return f;
    changed = true;
    return change(f);
  });
  return changed ? next : list;
}

export const bumpUnread = (list: FriendRecord[], id: string) => update(list, id, (f) => ({ ...f, unread: f.unread + 1 }));

/**
 * A friends answer in place of the list. The server may have composed it before
 * the messages that came after it was asked for (`cameSince`: how many came
 * from each friend): it never lowers a count for them, which stay counted on
 * top of its own until an answer asked for after them says otherwise.
 */
export function withArrivals(answer: FriendRecord[], cameSince: (id: string) => number): FriendRecord[] {
  return answer.map((f) => {
    const came = cameSince(f.id);
    return came > 0 ? { ...f, unread: f.unread + came } : f;
  });
}

export const clearUnread = (list: FriendRecord[], id: string) =>
  update(list, id, (f) => (f.unread === 0 ? f : { ...f, unread: 0 }));

export const setOnline = (list: FriendRecord[], id: string, online: boolean) =>
  update(list, id, (f) => ({ ...f, online }));

/** A profile change: the user's fields over the entry's; status, direction, presence and unread stay. */
export const mergeUser = (list: FriendRecord[], user: Partial<UserRecord> & { id: string }) => update(list, user.id, (f) => ({ ...f, ...user }));

const collator = new Intl.Collator("ru");

/** Friends with unread messages first; otherwise, and among them, by display name. */
export function compareFriends(a: FriendRecord, b: FriendRecord): number {
  if (a.unread > 0 !== b.unread > 0) return b.unread - a.unread;
  return collator.compare(a.display_name, b.display_name);
}

/** What Alt+ArrowDown/ArrowUp walks: accepted friends, the online ones first. */
export function chatCycleOrder(friends: FriendRecord[]): FriendRecord[] {
  const accepted = friends.filter((f) => f.status === "accepted");
  return [
    ...accepted.filter((f) => f.online).sort(compareFriends),
    ...accepted.filter((f) => !f.online).sort(compareFriends),
  ];
}

export function matchesQuery(friend: { display_name: string; username: string }, query: string): boolean {
  const q = query.toLowerCase();
  return friend.display_name.toLowerCase().includes(q) || friend.username.toLowerCase().includes(q);
}
