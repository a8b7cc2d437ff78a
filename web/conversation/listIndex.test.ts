import { describe, expect, test } from "vitest";
import { appendMessage, type ListRules } from "./chatMessages";
import { copyListed, findListed, pushListed } from "./listIndex";
import { randomEntry, RULES, seeded, type Entry } from "./listedMessages.fixture";

/** What appending did before the index: a scan for the first entry taken for one. */
function scanned(list: Entry[], message: Entry, r: ListRules<Entry>): number {
  return list.findIndex((entry) => r.same(entry, message));
}

describe.each(Object.entries(RULES))("the index of a %s chat", (_, r) => {
  test("finds every message where a scan of the list finds it, through appends, repeats and replacements", () => {
    const next = seeded(7);
    for (let round = 0; round < 20; round++) {
      // a list that did not grow by appends (a history answer) is indexed when first met
      let list: Entry[] = Array.from({ length: 5 }, () => randomEntry(next));
      for (let step = 0; step < 60; step++) {
        const message = randomEntry(next);
        expect(findListed(list, message, r.same, r.keys)).toBe(scanned(list, message, r));
        list = appendMessage(list, message, r);
      }
    }
  });

  test("two lists grown from one by different appends (an update run twice) each find only their own", () => {
    const base: Entry[] = [{ id: "m1", sender_id: "u1" }];
    const mine = { id: "m2", sender_id: "u1" };
    const theirs = { id: "m3", sender_id: "u1" };
    const a = copyListed(base, r.keys);
    pushListed(a, mine, r.keys);
    const b = copyListed(base, r.keys);
    pushListed(b, theirs, r.keys);
    expect([findListed(a, mine, r.same, r.keys), findListed(a, theirs, r.same, r.keys)]).toEqual([1, -1]);
    expect([findListed(b, mine, r.same, r.keys), findListed(b, theirs, r.same, r.keys)]).toEqual([-1, 1]);
    expect(findListed(base, mine, r.same, r.keys)).toBe(-1);
  });
});
