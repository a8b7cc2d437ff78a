// Listed messages for the tests of the list steps and their index: random ones
// from a few ids, client ids and senders, so that repeats of every kind come up.
import { FRIEND_CHAT } from "../main-screen/messages";
import { TELEGRAM_CHAT } from "../telegram/updates";
import type { ListedMessage, ListRules } from "./chatMessages";

export type Entry = ListedMessage & { sender_id: string };

export const RULES = {
  friend: FRIEND_CHAT as unknown as ListRules<Entry>,
  telegram: TELEGRAM_CHAT as unknown as ListRules<Entry>,
};

export function randomEntry(next: () => number): Entry {
  const id = `m${Math.floor(next() * 12)}`;
  const clientId = next() < 0.5 ? `c${Math.floor(next() * 6)}` : undefined;
  const unstored = next() < 0.3 && clientId;
  return { id: unstored ? clientId : id, client_id: clientId, sender_id: `u${Math.floor(next() * 2)}` };
}

/** A repeatable stream of numbers in [0, 1). */
export function seeded(seed: number): () => number {
  return () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
}
