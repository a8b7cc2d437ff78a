// The emoji lists' packed form: in UTF-8 every pictograph costs four bytes, yet
// the lists mostly step through neighbouring code points. Each code point is one
// character for its step from the one before (-30 to +53), or an escape with its
// value; the marks that join or dress a pictograph are one character each. The
// characters are printable ASCII that a string literal takes as they are.

const DIGITS = "!#%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ]_abcdefghijklmnopqrstuvwxyz}";
const BASE = DIGITS.length;
const LEAST_STEP = -30;
/** Where each list's steps start. */
const FIRST = 0x1f600;
/** The pictographs' plane, written in two digits after "{"; any other code point takes three after "[". */
const PLANE = 0x1f000;
const MARKS: Readonly<Record<string, string>> = { "~": "\uFE0F", "|": "\u200D", "^": "\u20E3" };

const digit = (char: string) => DIGITS.indexOf(char);

export function unpackEmoji(packed: string): string {
  let text = "";
  let point = FIRST;
  for (let at = 0; at < packed.length; at++) {
    const char = packed[at];
    const mark = MARKS[char];
    if (mark) {
      text += mark;
      continue;
    }
    if (char === "{") point = PLANE + digit(packed[++at]) * BASE + digit(packed[++at]);
    else if (char === "[") point = (digit(packed[++at]) * BASE + digit(packed[++at])) * BASE + digit(packed[++at]);
    else point += digit(char) + LEAST_STEP;
    text += String.fromCodePoint(point);
  }
  return text;
}

/** The packed form of a list (how the table's lists are written). */
export function packEmoji(text: string): string {
  const marks = new Map(Object.entries(MARKS).map(([char, mark]) => [mark, char]));
  const digits = (value: number, count: number) =>
    Array.from({ length: count }, (_, i) => DIGITS[Math.floor(value / BASE ** (count - 1 - i)) % BASE]).join("");
  let packed = "";
  let point = FIRST;
  for (const char of text) {
    const mark = marks.get(char);
    if (mark) {
      packed += mark;
      continue;
    }
    const code = char.codePointAt(0)!;
    if (code >= BASE ** 3) throw new RangeError(`no emoji: U+${code.toString(16)}`);
    const step = code - point - LEAST_STEP;
    point = code;
    if (step >= 0 && step < BASE) packed += DIGITS[step];
    else if (code >= PLANE && code < PLANE + BASE ** 2) packed += "{" + digits(code - PLANE, 2);
    else packed += "[" + digits(code, 3);
  }
  return packed;
}
