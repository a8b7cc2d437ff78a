import { describe, expect, test } from "vitest";
import { FRIEND_CHAT } from "../main-screen/messages";
import { TELEGRAM_CHAT } from "../telegram/updates";
import { appendMessages, type ListedMessage, type ListRules } from "./chatMessages";

type Entry = ListedMessage & { sender_id: string };
const rules = {
  friend: FRIEND_CHAT as unknown as ListRules<Entry>,
  telegram: TELEGRAM_CHAT as unknown as ListRules<Entry>,
};

// a few ids and senders, so that repeats of every kind come up
function randomEntry(next: () => number): Entry {
  const id = `m${Math.floor(next() * 12)}`;
  const clientId = next() < 0.5 ? `c${Math.floor(next() * 6)}` : undefined;
  const unstored = next() < 0.3 && clientId;
  return { id: unstored ? clientId : id, client_id: clientId, sender_id: `u${Math.floor(next() * 2)}` };
}

function seeded(seed: number) {
  return () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
}

/** Appending one message by a scan of the list for the first entry taken for it, as the steps are defined. */
function scanned(list: Entry[], message: Entry, r: ListRules<Entry>): Entry[] {
  const index = list.findIndex((entry) => r.same(entry, message));
  if (index < 0) return [...list, message];
  if (r.repeat === "keep") return list;
  const clientId = message.client_id ?? list[index].client_id;
  const merged = clientId === undefined ? message : { ...message, client_id: clientId };
  return list.flatMap((entry, i) => (i === index ? [merged] : i > index && r.same(entry, merged) ? [] : [entry]));
}

describe.each(Object.entries(rules))("appending to a %s chat", (_, r) => {
  test("lists what a scan for each message in turn lists, through repeats and replacements, leaving the list it had alone", () => {
    const next = seeded(7);
    for (let round = 0; round < 40; round++) {
      const list = Array.from({ length: 8 }, () => randomEntry(next));
      const before = [...list];
      const batch = Array.from({ length: 1 + Math.floor(next() * 12) }, () => randomEntry(next));
      expect(appendMessages(list, batch, r)).toEqual(batch.reduce((l, m) => scanned(l, m, r), list));
      expect(list).toEqual(before);
    }
  });
});
