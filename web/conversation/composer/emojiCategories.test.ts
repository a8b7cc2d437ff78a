import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { EMOJI_CATEGORIES } from "./emojiCategories";
import lists from "./emojiLists.json";

// Each category with its list, as the panel shows them.
const categories = EMOJI_CATEGORIES.map((c) => ({ ...c, emoji: (lists as Record<string, string[]>)[c.id] }));

describe("emoji table", () => {
  it.each([
    ["smileys", "Смайлы", "😀", 108, "😀 😃 😄 😁 😆"],
    ["gestures", "Жесты", "👍", 61, "👍 👎 👌 🤌 🤏"],
    ["people", "Люди", "🧑", 62, "👶 🧒 👦 👧 🧑"],
    ["nature", "Природа", "🌿", 134, "🐶 🐱 🐭 🐹 🐰"],
    ["food", "Еда", "🍔", 113, "🍏 🍎 🍐 🍊 🍋"],
    ["activity", "Занятия", "⚽", 85, "⚽ 🏀 🏈 ⚾ 🥎"],
    ["travel", "Места", "🚀", 123, "🚗 🚕 🚙 🚌 🚎"],
    ["objects", "Предметы", "💡", 179, "⌚ 📱 💻 ⌨️ 🖥️"],
    ["symbols", "Символы", "❤️", 252, "❤️ 🧡 💛 💚 💙"],
  ])("%s: %s, tab %s, %i emoji beginning %s, none twice", (id, name, icon, count, start) => {
    const index = categories.findIndex((c) => c.id === id);
    const category = categories[index];
    expect([category.name, category.icon]).toEqual([name, icon]);
    expect(category.emoji).toHaveLength(count);
    expect(category.emoji.slice(0, 5).join(" ")).toBe(start);
    expect(new Set(category.emoji).size).toBe(count);
    expect(category.emoji.every((e) => e !== "" && !/\s/.test(e))).toBe(true);
  });

  it("keeps the categories in their order, and the lists file holds theirs and no other", () => {
    expect(categories.map((c) => c.id).join()).toBe(
      "smileys,gestures,people,nature,food,activity,travel,objects,symbols",
    );
    expect(Object.keys(lists).sort()).toEqual(categories.map((c) => c.id).sort());
  });

  it.each([
    ["smileys", "\u{1F62E}\u200D\u{1F4A8}"],
    ["symbols", "\u{1F441}\uFE0F\u200D\u{1F5E8}\uFE0F"],
  ])("%s holds the joined emoji %s as one entry", (id, joined) => {
    const category = categories.find((c) => c.id === id)!;
    expect(category.emoji).toContain(joined);
  });

  it("has every entry one grapheme, and none of several pictographs without a joiner", () => {
    const graphemes = new Intl.Segmenter();
    const pictographs = /\p{Extended_Pictographic}/gu;
    const all = categories.flatMap((c) => c.emoji);
    expect(all.filter((e) => [...graphemes.segment(e)].length !== 1)).toEqual([]);
    expect(all.filter((e) => (e.match(pictographs)?.length ?? 0) > 1 && !e.includes("\u200D"))).toEqual([]);
  });

  it("holds every emoji of the table as it was first written, in its order", () => {
    // the SHA-256 of the JSON of the nine lists as they stood when first written
    const written = JSON.stringify(categories.map((c) => c.emoji));
    expect(createHash("sha256").update(written).digest("hex")).toBe(
      "3db5102b5f911a6b6dba802b6aa934795d2bca6d7a3bef5a29e947f83ab57f88",
    );
  });
});
