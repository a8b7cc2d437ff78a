// Colours that come from the server or another user go into inline styles:
// only a plain colour value may pass, never anything that could load a URL or
// break out of the surrounding gradient.

const DEFAULT_AVATAR_COLOR = "#6d5efc";

const HEX = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const FUNCTION = /^(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch)\([-+.\d%\s,/a-z]*\)$/i;
const NAME = /^[a-z]+$/i;

/** The colour when it is a valid CSS colour, else the fallback. */
export function safeColor(value: unknown, fallback = DEFAULT_AVATAR_COLOR): string {
  if (typeof value !== "string") return fallback;
  const color = value.trim();
  if (!HEX.test(color) && !FUNCTION.test(color) && !NAME.test(color)) return fallback;
  // Where the engine can judge, a name or function it does not know is refused too.
  if (typeof CSS !== "undefined" && typeof CSS.supports === "function" && !CSS.supports("color", color)) {
    return fallback;
  }
  return color;
}
