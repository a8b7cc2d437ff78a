// The open chat's message list, whichever service holds it: pure steps that
// each answer a new list, so pushes, history answers and sends share one state.
// What a service does differently is in its rules, not in a copy of the steps.
import { copyListed, findListed, pushListed } from "./listIndex";

/** What the steps read of a listed message. */
export interface ListedMessage {
  id: string;
  client_id?: string | null;
  pending?: boolean;
  failed?: boolean;
}

export interface ListRules<M extends ListedMessage> {
  /** Both entries stand for one message. */
  same: (a: M, b: M) => boolean;
  /** Keys of an entry: two that `same` takes for one message have one in common. */
  keys: (m: M) => readonly string[];
  /** A message listed already: the listed entry stays ("keep"), or the newer record takes its place ("replace"). */
  repeat: "keep" | "replace";
}

/** The newer record, still carrying the `client_id` of the entry it replaces. */
function withClientId<M extends ListedMessage>(message: M, old: M): M {
  const clientId = message.client_id ?? old.client_id;
  return clientId === undefined ? message : { ...message, client_id: clientId };
}

/**
 * Appends the messages that are not listed yet, in their order. One that is
 * listed is dropped or replaces the entry in place, by the rules; the entry's
 * `client_id` is kept, so that a later copy is still recognised, and any further
 * entry for it goes. The list is copied once for all of them.
 */
export function appendMessages<M extends ListedMessage>(list: M[], messages: readonly M[], rules: ListRules<M>): M[] {
  let result = list;
  // a copy made here, which nothing else holds yet
  let grown: M[] | null = null;
  for (const message of messages) {
    const index = findListed(result, message, rules.same, rules.keys);
    if (index < 0) {
      if (grown === null) result = grown = copyListed(result, rules.keys);
      pushListed(grown, message, rules.keys);
    } else if (rules.repeat === "replace") {
      const merged = withClientId(message, result[index]);
      result = result.flatMap((entry, i) => (i === index ? [merged] : i > index && rules.same(entry, merged) ? [] : [entry]));
      grown = null;
    }
  }
  return result;
}

export const appendMessage = <M extends ListedMessage>(list: M[], message: M, rules: ListRules<M>): M[] =>
  appendMessages(list, [message], rules);

/** The history answer with what arrived while it loaded (pushes, sends) after it, each message once. */
export const mergeHistory = <M extends ListedMessage>(history: M[], arrived: M[], rules: ListRules<M>): M[] =>
  appendMessages(history, arrived, rules);

/**
 * The list after a catch-up (the connection came back): the server's newest
 * page merged into the list as it is now, which may have grown while the page
 * was on its way; `requested` is the list when the page was asked for. The page
 * holds the newest version of what it holds, and every other entry stays, in
 * order: stored messages listed in front of the page's first message (when the
 * page holds none of the list, it does not reach back to what was shown, and
 * they go: they would hide a gap), and after the page the sends not stored yet
 * and what came after the page was asked for (a push, an acknowledged send). A
 * message stored when the page was asked for, that a page reaching back past it
 * lacks, is one the server no longer holds; one that was a send not stored yet
 * then (pending, or failed and retried since) was stored after the page was
 * composed, and stays.
 */
export function mergeCatchUp<M extends ListedMessage>(page: M[], list: M[], requested: readonly M[], rules: ListRules<M>): M[] {
  const listed = (within: readonly M[], m: M) => findListed(within, m, rules.same, rules.keys) >= 0;
  const storedThen = (m: M) => {
    const then = requested[findListed(requested, m, rules.same, rules.keys)];
    return then !== undefined && !then.pending && !then.failed;
  };
  const joint = page.length ? findListed(list, page[0], rules.same, rules.keys) : -1;
  const older: M[] = [];
  const after: M[] = [];
  list.forEach((m, i) => {
    if (listed(page, m)) return;
    if (m.pending || m.failed) after.push(m);
    else if (i < joint) older.push(m);
    else if (!storedThen(m)) after.push(m);
  });
  return [...older, ...page, ...after];
}

/**
 * The optimistic entry under `clientId` (its id is the client id) becomes the
 * stored record, keeping the client id; its client flags go. The stored copy may
 * have come first (the server sends both at once): one row is kept, in the
 * entry's place. Nothing changes when the entry is gone (another chat is open).
 */
export function acknowledge<M extends ListedMessage>(list: M[], clientId: string, stored: M, rules: ListRules<M>): M[] {
  // only the optimistic entry carries the client id as its id too
  const at = list.findIndex((m) => m.id === clientId && m.client_id === clientId);
  if (at < 0) return list;
  const acked = { ...stored, client_id: clientId };
  return list.flatMap((m, i) => (i === at ? [acked] : rules.same(m, acked) ? [] : [m]));
}

/** An edit replaces the listed message of its id whole, keeping its client id; an edit of one not listed is dropped. */
export function applyEdit<M extends ListedMessage>(list: M[], message: M): M[] {
  const index = list.findIndex((entry) => entry.id === message.id);
  if (index < 0) return list;
  const edited = withClientId(message, list[index]);
  return list.map((entry, i) => (i === index ? edited : entry));
}

export function markFailed<M extends ListedMessage>(list: M[], id: string): M[] {
  return list.map((m) => (m.id === id ? { ...m, pending: false, failed: true } : m));
}

export function removeMessage<M extends ListedMessage>(list: M[], id: string): M[] {
  return list.filter((m) => m.id !== id);
}
