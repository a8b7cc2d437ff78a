import { describe, expect, it } from "vitest";
import { packEmoji, unpackEmoji } from "./emojiPacking";

describe("emoji packing", () => {
  it.each([
    ["neighbours, one character each", "😀😁😂", 3],
    ["the widest steps back and forth", "\u{1F5E2}\u{1F617}", 2],
    ["a step just past the widest: escaped", "\u{1F5E1}\u{1F618}", 6],
    ["a pictograph with its presentation mark", "❤️", 5],
    ["a joined pictograph", "😮\u200d💨", 5],
    ["a keycap (a digit, its mark and the keycap)", "1️⃣", 6],
    ["signs outside the pictographs' plane", "©️®️™️㊙️", 17],
    ["the empty list", "", 0],
  ])("%s: comes back as it was", (_, text, length) => {
    const packed = packEmoji(text);
    expect(packed).toHaveLength(length);
    expect(packed).toMatch(/^[!-~]*$/);
    expect(packed).not.toMatch(/[\\`"'$]/);
    expect(unpackEmoji(packed)).toBe(text);
  });

  it("refuses a code point it cannot write", () => {
    expect(() => packEmoji("\u{10FFFD}")).toThrow(RangeError);
  });
});
