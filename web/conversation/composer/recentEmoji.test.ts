import { afterEach, describe, expect, it } from "vitest";
import { pushRecentEmoji, readRecentEmoji } from "./recentEmoji";

// Written out here, so that a change of them in the code shows in this test.
const RECENT_EMOJI_KEY = "merovin_recent_emoji";

const stored = () => JSON.parse(localStorage.getItem(RECENT_EMOJI_KEY)!);

afterEach(() => localStorage.clear());

describe("recent emoji store", () => {
  it.each([
    ["missing", null],
    ["not JSON", "[😀"],
    ["an object", '{"0":"😀"}'],
    ["a text", '"😀"'],
    ["null", "null"],
    ["a list with a number", '["😀", 3]'],
    ["a list with null", '[null]'],
  ])("reads a value that is %s as empty and rewrites it on the next pick", (_, value) => {
    if (value !== null) localStorage.setItem(RECENT_EMOJI_KEY, value);
    expect(readRecentEmoji()).toEqual([]);
    expect(pushRecentEmoji("🔥")).toEqual(["🔥"]);
    expect(stored()).toEqual(["🔥"]);
  });

  it("puts a pick first, moves a repeated pick to the front and keeps 32", () => {
    pushRecentEmoji("😀");
    pushRecentEmoji("👍");
    expect(pushRecentEmoji("😀")).toEqual(["😀", "👍"]);
    const many = Array.from({ length: 33 }, (_, i) => String.fromCodePoint(0x1f400 + i));
    many.forEach(pushRecentEmoji);
    const list = readRecentEmoji();
    expect(list).toHaveLength(32);
    expect(list[0]).toBe(many[32]);
    expect(list[31]).toBe(many[1]);
    expect(stored()).toEqual(list);
  });

  it("cuts a longer stored list to its first 32 entries", () => {
    const long = Array.from({ length: 40 }, (_, i) => `e${i}`);
    localStorage.setItem(RECENT_EMOJI_KEY, JSON.stringify(long));
    expect(readRecentEmoji()).toEqual(long.slice(0, 32));
  });
});
