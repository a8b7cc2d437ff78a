// Fenced code blocks in a message text.

const CODE_FENCE_RE = /```([a-zA-Z0-9+#._-]*)[ \t]*\r?\n?([\s\S]*?)```/g;
const CODE_TAIL_RE = /\r?\n$/;
/**
 * The blocks one body draws at most; the rest of the body stays text. A body of
 * fences alone (a megabyte of backticks is 170,000 empty blocks, each with its
 * head and copy button) would otherwise freeze the window.
 */
export const MAX_CODE_BLOCKS = 100;

type Segment = { type: "text"; text: string } | { type: "code"; lang: string; code: string };

/** Text runs and code blocks in order; an unclosed fence stays text. */
export function splitCodeFences(body: string): Segment[] {
  const segments: Segment[] = [];
  let last = 0;
  let blocks = 0;
  // matchAll works on a copy of the pattern, so every scan starts at the beginning
  for (const match of body.matchAll(CODE_FENCE_RE)) {
    const start = match.index ?? 0;
    if (start > last) segments.push({ type: "text", text: body.slice(last, start) });
    segments.push({ type: "code", lang: match[1] ?? "", code: (match[2] ?? "").replace(CODE_TAIL_RE, "") });
    last = start + match[0].length;
    if (++blocks === MAX_CODE_BLOCKS) break;
  }
  if (last < body.length) segments.push({ type: "text", text: body.slice(last) });
  return segments;
}
