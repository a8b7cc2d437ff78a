import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { MAX_CODE_BLOCKS, splitCodeFences } from "./fences";
import { cutLink, MAX_INLINE_MARKS, renderInline } from "./inline";
import { MessageBody } from "./MessageBody";
import { isJumboEmoji } from "./jumbo";

describe("isJumboEmoji", () => {
  it.each([
    ["😀 😎", true],
    ["😀😎😂🔥", true], // 8 code units
    ["😀😎😂🔥👍", false], // 10 code units
    ["  🔥\n", true],
    ["😀1😎", false],
    ["ok 👍", false],
    ["да 👍", false],
    ["ёЁ", false],
    ["", false],
    [" \t ", false],
    ["!!!", true], // marks only, short: large as well
    ["…", true],
    ["¯\\_(ツ)_/¯", false], // 9 units
  ])("%j → %s", (text, jumbo) => expect(isJumboEmoji(text)).toBe(jumbo));
});

describe("splitCodeFences", () => {
  it.each([
    ["plain text", [{ type: "text", text: "plain text" }]],
    ["```js\nconst a = 1;\n```", [{ type: "code", lang: "js", code: "const a = 1;" }]],
    [
      "before\n```py\nprint(1)\n```\nafter",
      [
        { type: "text", text: "before\n" },
        { type: "code", lang: "py", code: "print(1)" },
        { type: "text", text: "\nafter" },
      ],
    ],
    ["```\r\nx\r\n```", [{ type: "code", lang: "", code: "x" }]],
    ["```c++ \tint x;```", [{ type: "code", lang: "c++", code: "int x;" }]],
    ["```word```", [{ type: "code", lang: "word", code: "" }]],
    ["```sh echo hi```", [{ type: "code", lang: "sh", code: "echo hi" }]],
    ["```never closed\nx", [{ type: "text", text: "```never closed\nx" }]],
    [
      "```a```mid```b```",
      [
        { type: "code", lang: "a", code: "" },
        { type: "text", text: "mid" },
        { type: "code", lang: "b", code: "" },
      ],
    ],
  ])("%j", (body, segments) => expect(splitCodeFences(body)).toEqual(segments));

  it("gives the same answer on a second scan", () => {
    const body = "x ```a\n1``` y";
    expect(splitCodeFences(body)).toEqual(splitCodeFences(body));
  });
});

describe("cutLink", () => {
  it.each([
    ["https://example.org/a).", "https://example.org/a", ")."],
    ["https://example.org/a?b=1", "https://example.org/a?b=1", ""],
    ["https://example.org/»!", "https://example.org/", "»!"],
    ["http://x.ru/path];:,", "http://x.ru/path", "];:,"],
    ["https://x.ru/(a)b", "https://x.ru/(a)b", ""],
    // a bracket closing one opened in the address stays with it; a further one is the sentence's
    ["https://en.wikipedia.org/wiki/Merge_(version_control)", "https://en.wikipedia.org/wiki/Merge_(version_control)", ""],
    ["https://x.ru/Foo_(bar)).", "https://x.ru/Foo_(bar)", ")."],
    ["https://x.ru/a[1]],", "https://x.ru/a[1]", "],"],
  ])("%j → %j + %j", (matched, link, tail) => expect(cutLink(matched)).toEqual([link, tail]));

  it("takes a long run of sentence marks inside an address as part of it, in one pass", () => {
    // an end-anchored pattern tried each start of the run: a 200,000-dot run took minutes
    const inner = "https://x.ru/" + ".".repeat(200_000) + "a";
    expect(cutLink(inner + "!")).toEqual([inner, "!"]);
  });
});

/** The rendered pieces as [tag, text, href] triples, text runs as ["#text", text]. */
function pieces(text: string) {
  const { container } = render(<div>{renderInline(text)}</div>);
  return Array.from(container.firstChild!.childNodes).map((node) =>
    node.nodeType === Node.TEXT_NODE
      ? ["#text", node.textContent]
      : [(node as Element).tagName.toLowerCase(), node.textContent, (node as Element).getAttribute("href")],
  );
}

describe("renderInline", () => {
  it.each([
    ["no marks at all", [["#text", "no marks at all"]]],
    [
      "see (https://example.org/x).",
      [
        ["#text", "see ("],
        ["a", "https://example.org/x", "https://example.org/x"],
        ["#text", ")."],
      ],
    ],
    ["HTTPS://EXAMPLE.ORG and Http://x.ru", [["#text", "HTTPS://EXAMPLE.ORG and Http://x.ru"]]],
    ["ftp://x.ru javascript:alert(1)", [["#text", "ftp://x.ru javascript:alert(1)"]]],
    [
      "run `curl https://x.ru/a` now",
      [
        ["#text", "run "],
        ["code", "curl https://x.ru/a", null],
        ["#text", " now"],
      ],
    ],
    ["a `` b\n`c\nd`", [["#text", "a `` b\n`c\nd`"]]],
    [
      'x https://a.ru/"<b>y</b>',
      [
        ["#text", "x "],
        ["a", "https://a.ru/", "https://a.ru/"],
        ["#text", '"<b>y</b>'],
      ],
    ],
  ])("%j", (text, expected) => expect(pieces(text)).toEqual(expected));

  it("opens links in a new window without the opener", () => {
    const { container } = render(<div>{renderInline("https://example.org")}</div>);
    const a = container.querySelector("a.md-link")!;
    expect([a.getAttribute("target"), a.getAttribute("rel")]).toEqual(["_blank", "noreferrer noopener"]);
  });
});

describe("a long body of one mark", () => {
  const MB = 1 << 20;
  const bodies = ["a", "*", "_", "`", "~", ":", ".", " ", "\n", "``a", "`a", "```x y", "```\n", "http://x.ru/ "];
  const of = (unit: string, length: number) => unit.repeat(Math.ceil(length / unit.length)).slice(0, length);
  const textOf = (segments: ReturnType<typeof splitCodeFences>) =>
    segments.map((s) => (s.type === "text" ? s.text : "")).join("");

  // Work is counted in pieces drawn: doubling the body must not double them once
  // the marks run past what a body draws.
  it.each(bodies)("%j: a megabyte splits into as many blocks and inline pieces as two megabytes", (unit) => {
    const [one, two] = [of(unit, MB), of(unit, 2 * MB)];
    const [blocksOne, blocksTwo] = [splitCodeFences(one), splitCodeFences(two)];
    expect(blocksOne.filter((s) => s.type === "code").length).toBeLessThanOrEqual(MAX_CODE_BLOCKS);
    expect(blocksTwo.length).toBe(blocksOne.length);
    const [inlineOne, inlineTwo] = [renderInline(textOf(blocksOne)), renderInline(textOf(blocksTwo))];
    expect(inlineOne.length).toBeLessThanOrEqual(2 * MAX_INLINE_MARKS + 1);
    expect(inlineTwo.length).toBe(inlineOne.length);
  });

  it("keeps what follows the last drawn block or mark as text", () => {
    const fences = of("```a```", 7 * (MAX_CODE_BLOCKS + 2));
    const segments = splitCodeFences(fences);
    expect(segments.filter((s) => s.type === "code")).toHaveLength(MAX_CODE_BLOCKS);
    expect(segments.at(-1)).toEqual({ type: "text", text: "```a``````a```" });
    const marks = of("`a` ", 4 * (MAX_INLINE_MARKS + 1));
    const nodes = renderInline(marks);
    expect(nodes.at(-1)).toBe(" `a` ");
  });

  it("shares the marks among the text runs between blocks", () => {
    const run = of("`a`", 3 * MAX_INLINE_MARKS);
    const { container } = render(<MessageBody body={`${run}\n\`\`\`\nx\n\`\`\`\n${run}`} jumbo={false} />);
    expect(container.querySelectorAll("code.md-code-inline")).toHaveLength(MAX_INLINE_MARKS);
    expect(container.textContent).toContain(run);
  });
});
