// Inline code and links inside a run of message text. Every piece becomes a
// React text node or element: the text is never read as markup.
import type { ReactNode } from "react";
import { withWordBreaks } from "./wordBreaks";

const INLINE_RE = /(`[^`\n]+`)|(https?:\/\/[^\s<>"'`]+)/g;
// The punctuation that ends a sentence rather than an address.
const LINK_TAIL = new Set([".", ",", ";", ":", "!", "?", ")", "]", "}", "»"]);

const OPENERS: Record<string, string> = { ")": "(", "]": "[", "}": "{" };
const count = (text: string, char: string) => text.split(char).length - 1;

/**
 * A matched address split into the link and the punctuation that follows it in
 * the sentence. A closing bracket that closes one opened inside the address
 * belongs to it ("…/wiki/Merge_(version_control)").
 */
export function cutLink(matched: string): [link: string, tail: string] {
  // a scan back from the end: a pattern anchored at the end would try every
  // start of a long run of these characters, quadratic in its length
  let cut = matched.length;
  while (cut > 0 && LINK_TAIL.has(matched[cut - 1])) cut--;
  let tail = matched.slice(cut);
  let link = matched.slice(0, cut);
  while (tail && OPENERS[tail[0]] && count(link, OPENERS[tail[0]]) > count(link, tail[0])) {
    link += tail[0];
    tail = tail.slice(1);
  }
  return [link, tail];
}

/**
 * The inline code and links one body draws at most; the rest stays plain text,
 * so a body of nothing but marks ("`a`" a third of a million times) costs what
 * its text costs. One budget is shared by every text run of a body.
 */
export const MAX_INLINE_MARKS = 1000;
export const inlineBudget = () => ({ left: MAX_INLINE_MARKS });

export function renderInline(text: string, budget = inlineBudget()): ReactNode[] {
  const nodes: ReactNode[] = [];
  let last = 0;
  for (const match of text.matchAll(INLINE_RE)) {
    if (budget.left === 0) break;
    budget.left--;
    const start = match.index ?? 0;
    if (start > last) nodes.push(withWordBreaks(text.slice(last, start)));
    if (match[1]) {
      nodes.push(
        <code key={start} className="md-code-inline">
          {withWordBreaks(match[1].slice(1, -1))}
        </code>,
      );
    } else {
      const [link, tail] = cutLink(match[2]);
      nodes.push(
        <a key={start} className="md-link" href={link} target="_blank" rel="noreferrer noopener">
          {withWordBreaks(link)}
        </a>,
      );
      if (tail) nodes.push(withWordBreaks(tail));
    }
    last = start + match[0].length;
  }
  if (last < text.length) nodes.push(withWordBreaks(text.slice(last)));
  return nodes;
}
