// Very long words, drawn in bounded pieces. An engine lays an unbroken run out
// as one word: one of 450,000 Cyrillic letters took seconds to draw. A run that
// long goes in a span that may break between any two letters (its lines fill
// as the wrapped word's did), with a <wbr> every few hundred characters, which
// is what bounds the pieces in WebKit. Both are elements: neither a selection
// nor a copy carries anything for them.
import type { ReactNode } from "react";

/** Runs shorter than this stay as they are. */
export const LONG_RUN = 600;
/** About how many characters are left between two opportunities of a long run. */
export const PIECE = 300;

// A run ends where the text may wrap for sure: a no-break space joins it.
const LONG_RUN_RE = new RegExp(`[^ \\t\\n\\r]{${LONG_RUN},}`, "g");
const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });
// How far around a cut the character boundaries are looked for.
const REACH = 32;
// Flags pair up from the start of their run, which a window around a cut may not hold.
const isFlagHalf = (code: number | undefined) => code !== undefined && code >= 0x1f1e6 && code <= 0x1f1ff;
const betweenFlagHalves = (text: string, at: number) => isFlagHalf(text.codePointAt(at - 2)) && isFlagHalf(text.codePointAt(at));

/** The first edge between two characters (as the reader sees them) at or after `at` and within reach, or -1. */
function edgeFrom(text: string, at: number): number {
  const from = Math.max(0, at - REACH);
  const window = text.slice(from, at + REACH);
  for (const { index } of graphemes.segment(window)) {
    const edge = from + index;
    if (index > 0 && edge >= at && !betweenFlagHalves(text, edge)) return edge;
  }
  return -1;
}

/** A long run in its pieces, each cut at an edge between two characters. */
function pieces(run: string): ReactNode[] {
  const out: ReactNode[] = [];
  let last = 0;
  for (let cut = PIECE; cut < run.length; cut += PIECE) {
    const edge = edgeFrom(run, cut);
    if (edge < 0) continue;
    if (edge >= run.length) break;
    out.push(run.slice(last, edge), <wbr key={edge} />);
    last = cut = edge;
  }
  out.push(run.slice(last));
  return out;
}

/** The text, with each run of LONG_RUN or more characters drawn in pieces. */
export function withWordBreaks(text: string): ReactNode {
  if (text.length < LONG_RUN) return text;
  const nodes: ReactNode[] = [];
  let last = 0;
  for (const run of text.matchAll(LONG_RUN_RE)) {
    const start = run.index ?? 0;
    if (start > last) nodes.push(text.slice(last, start));
    nodes.push(
      <span key={start} className="long-word">
        {pieces(run[0])}
      </span>,
    );
    last = start + run[0].length;
  }
  if (last === 0) return text;
  if (last < text.length) nodes.push(text.slice(last));
  return nodes;
}
