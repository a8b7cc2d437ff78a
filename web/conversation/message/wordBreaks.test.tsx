import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MessageBody } from "./MessageBody";
import { LONG_RUN, PIECE } from "./wordBreaks";

afterEach(cleanup);

const body = (text: string) => {
  render(<MessageBody body={text} jumbo={false} />);
  return document.querySelector(".bubble-body")!;
};
/** The text between two break opportunities, in order, of an element and what it holds. */
function pieces(el: Element): string[] {
  const out = [""];
  const walk = (node: Node) => {
    if (node.nodeName === "WBR") out.push("");
    else if (node.nodeType === Node.TEXT_NODE) out[out.length - 1] += node.textContent;
    else node.childNodes.forEach(walk);
  };
  walk(el);
  return out;
}
const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });
const isFlagHalf = (code: number | undefined) => code !== undefined && code >= 0x1f1e6 && code <= 0x1f1ff;
/**
 * Whether `at` is an edge between two characters as the reader sees them, looked at from 64 before it,
 * or from the start of the run of flags there (a flag pairs from its run's start).
 */
function isEdge(text: string, at: number): boolean {
  let from = at - 64;
  if (text.charCodeAt(from) >= 0xdc00 && text.charCodeAt(from) <= 0xdfff) from -= 1;
  while (from >= 2 && isFlagHalf(text.codePointAt(from - 2))) from -= 2;
  return [...graphemes.segment(text.slice(from, at + 64))].some((s) => from + s.index === at);
}
/** The cuts between the pieces that are no such edge. */
function cutsOffEdges(parts: string[]): number[] {
  const text = parts.join("");
  let offset = 0;
  return parts
    .slice(0, -1)
    .map((part) => (offset += part.length))
    .filter((at) => !isEdge(text, at));
}

describe("a long word", () => {
  const long = "ж".repeat(450_000);
  it.each([
    ["one of 450,000 Cyrillic letters", long],
    ["with text around it", `начало ${long} конец`],
    ["inside a link", `см. https://x.ru/${long}.`],
    ["inside inline code", `\`${long}\``],
    ["of letters joined by no-break spaces", "жжжж\u00a0".repeat(90_000)],
    ["of emoji joined, modified and marked", "👩‍👩‍👧‍👦👍🏽e\u0301🇷🇺".repeat(20_000)],
  ])("%s gets a break opportunity every few hundred characters, and keeps its text whole", (_, text) => {
    const el = body(text);
    const parts = pieces(el);
    const shown = parts.join("");
    expect(shown).toBe(el.textContent);
    expect(shown).toBe(text.replace(/`/g, ""));
    expect(parts.length).toBeGreaterThan(text.length / (2 * PIECE));
    expect(Math.max(...parts.map((p) => p.length))).toBeLessThan(2 * PIECE);
    // each opportunity stands between two characters as the reader sees them
    expect(cutsOffEdges(parts)).toEqual([]);
  });

  it.each([
    ["of flags only gets no opportunity", "ab" + "🇷🇺".repeat(400), 0],
    ["of flags between letters gets them among the letters only", "ж".repeat(290) + "🇷🇺".repeat(400) + "ж".repeat(1000), 3],
  ])("a run %s, never inside a flag, and may still break anywhere", (_, text, opportunities) => {
    const el = body(text);
    const parts = pieces(el);
    expect(parts.join("")).toBe(text);
    expect(parts.length - 1).toBe(opportunities);
    expect(cutsOffEdges(parts)).toEqual([]);
    expect(el.querySelectorAll(".long-word")).toHaveLength(1);
  });

  it("keeps a link's address whole", () => {
    const address = `https://x.ru/${"я".repeat(5000)}`;
    const link = body(`${address}.`).querySelector("a")!;
    expect([link.getAttribute("href"), link.textContent]).toEqual([address, address]);
    expect(link.querySelectorAll("wbr").length).toBeGreaterThan(0);
  });

  it.each([
    ["shorter runs, however long the text,", `${"слово ".repeat(100_000)}`],
    ["a run just short of a long one", "ж".repeat(LONG_RUN - 1)],
    ["a code block (it does not wrap)", "```\n" + "ж".repeat(5000) + "\n```"],
  ])("leaves %s untouched", (_, text) => {
    expect(body(text).querySelectorAll("wbr, .long-word")).toHaveLength(0);
  });
});
