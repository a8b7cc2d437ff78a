/**
 * The raw text of a message bubble, fence markup included. A bubble that
 * carries its body in a data-body attribute gives it as it stands; otherwise
 * it is read back from the rendered text, with every code block turned back
 * into its fence (never the block's head, its language label and copy button).
 */
export function messageText(bubble: Element): string {
  const body = bubble.querySelector(".bubble-body");
  const raw = body?.getAttribute("data-body") ?? bubble.getAttribute("data-body");
  if (raw !== null && raw !== undefined) return raw;
  if (!body) return "";
  if (!body.querySelector(".md-code")) return body.textContent ?? "";
  return [...body.children]
    .map((segment) => {
      if (!segment.classList.contains("md-code")) return segment.textContent ?? "";
      const label = segment.querySelector(".md-code-head span")?.textContent ?? "";
      const lang = label === "код" ? "" : label;
      return "```" + lang + "\n" + (segment.querySelector("pre")?.textContent ?? "") + "\n```";
    })
    .join("\n");
}
