import { describe, expect, it } from "vitest";
import { messageText } from "./messageText";

const bubble = (inner: string) => {
  const el = document.createElement("div");
  el.setAttribute("data-message-id", "m1");
  el.innerHTML = inner;
  return el;
};
const code = (lang: string, text: string) =>
  `<div class="md-code"><div class="md-code-head"><span>${lang}</span><span class="spacer"></span>` +
  `<button class="md-code-copy">Копировать</button></div><pre>${text}</pre></div>`;

describe("message text", () => {
  it.each([
    ["a data-body attribute, as it stands", `<div class="bubble-body" data-body="  \`\`\`js\nx\n\`\`\`  ">x</div>`, "  ```js\nx\n```  "],
    ["plain text with inline code and a link", `<div class="bubble-body">see <code class="md-code-inline">a b</code> <a class="md-link" href="https://x.io">https://x.io</a>.</div>`, "see `a b` https://x.io."],
    ["inline code beside a code block", `<div class="bubble-body"><span>run <code class="md-code-inline">x</code>:</span>${code("sh", "make")}</div>`, "run `x`:\n```sh\nmake\n```"],
    ["a code block alone", `<div class="bubble-body">${code("js", "let a = 1;\nlet b;")}</div>`, "```js\nlet a = 1;\nlet b;\n```"],
    ["text around a code block without a language", `<div class="bubble-body"><span>look:</span>${code("код", "x")}<span>end</span></div>`, "look:\n```\nx\n```\nend"],
    ["the tombstone", `<span class="bubble-body">Сообщение удалено</span>`, "Сообщение удалено"],
    ["the first body only", `<div class="bubble-body">one</div><div class="bubble-body">two</div>`, "one"],
    ["no body", `<a download="a.txt" href="blob:x">a.txt</a>`, ""],
  ])("reads %s", (_, inner, text) => {
    expect(messageText(bubble(inner))).toBe(text);
  });
});
