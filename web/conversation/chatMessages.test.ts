import { describe, expect, test } from "vitest";
import { appendMessages, type ListRules } from "./chatMessages";
import { randomEntry, RULES, seeded, type Entry } from "./listedMessages.fixture";

/** Appending one message by a scan of the list for the first entry taken for it, as the steps are defined. */
function scanned(list: Entry[], message: Entry, r: ListRules<Entry>): Entry[] {
  const index = list.findIndex((entry) => r.same(entry, message));
  if (index < 0) return [...list, message];
  if (r.repeat === "keep") return list;
  const clientId = message.client_id ?? list[index].client_id;
  const merged = clientId === undefined ? message : { ...message, client_id: clientId };
  return list.flatMap((entry, i) => (i === index ? [merged] : i > index && r.same(entry, merged) ? [] : [entry]));
}

describe.each(Object.entries(RULES))("appending to a %s chat", (_, r) => {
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
