// The emoji panel's categories, its tabs. Their emoji are data the page loads
// when the panel first opens (emojiLists.json, see emojiLists.ts), each list
// by its category's id, one entry a grapheme: joined emoji keep their
// zero-width joiner (U+200D), so they draw as one glyph.

interface EmojiCategory {
  id: string;
  /** Tab tooltip. */
  name: string;
  /** Tab label. */
  icon: string;
}

export const EMOJI_CATEGORIES: readonly EmojiCategory[] = [
  { id: "smileys", name: "Смайлы", icon: "😀" },
  { id: "gestures", name: "Жесты", icon: "👍" },
  { id: "people", name: "Люди", icon: "🧑" },
  { id: "nature", name: "Природа", icon: "🌿" },
  { id: "food", name: "Еда", icon: "🍔" },
  { id: "activity", name: "Занятия", icon: "⚽" },
  { id: "travel", name: "Места", icon: "🚀" },
  { id: "objects", name: "Предметы", icon: "💡" },
  { id: "symbols", name: "Символы", icon: "❤️" },
];
