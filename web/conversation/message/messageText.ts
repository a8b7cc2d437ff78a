/**
 * The raw text of a message bubble, its markup included. A bubble that carries
 * its body in a data-body attribute gives it as it stands; otherwise it is read
 * back from the rendered text: inline code gets its backticks again and every
 * code block its fence (never the block's head, its label and copy button).
 */
export function messageText(bubble: Element): string {
  const body = bubble.querySelector(".bubble-body");
  const raw = body?.getAttribute("data-body") ?? bubble.getAttribute("data-body");
  if (raw !== null && raw !== undefined) return raw;
  if (!body) return "";
  // a body with code blocks is a row of segments that stood on lines of their own
  if (![...body.children].some(isCodeBlock)) return markup(body);
  return [...body.children].map(markup).join("\n");
}

const isCodeBlock = (el: Element) => el.classList.contains("md-code");

function markup(node: Node): string {
  if (!(node instanceof Element)) return node.textContent ?? "";
  if (isCodeBlock(node)) {
    const label = node.querySelector(".md-code-head span")?.textContent ?? "";
    const code = node.querySelector("pre")?.textContent ?? "";
    return "```" + (label === "код" ? "" : label) + "\n" + code + "\n```";
  }
  if (node.classList.contains("md-code-inline")) return "`" + (node.textContent ?? "") + "`";
  return [...node.childNodes].map(markup).join("");
}
