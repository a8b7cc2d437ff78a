const JUMBO_LETTERS_RE = /[0-9a-zA-Zа-яА-ЯёЁ]/;
const WHITE_SPACE_RE = /\s/g;

/**
 * A short text with no digit and no Latin or Cyrillic letter is shown large:
 * one to four emoji (two code units each), with or without blanks between them.
 */
export function isJumboEmoji(text: string): boolean {
  const rest = text.replace(WHITE_SPACE_RE, "");
  if (rest.length === 0 || rest.length > 8) return false;
  return !JUMBO_LETTERS_RE.test(rest);
}
