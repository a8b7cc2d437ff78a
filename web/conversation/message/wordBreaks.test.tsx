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
/** Whether `at` is an edge between two characters as the reader sees them (looked at over the 64 around it). */
const isEdge = (text: string, at: number) => [...graphemes.segment(text.slice(at - 64, at + 64))].some((s) => s.index === 64);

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
    let offset = 0;
    const cuts = parts.slice(0, -1).map((part) => (offset += part.length));
    expect(cuts.filter((at) => !isEdge(shown, at))).toEqual([]);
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
