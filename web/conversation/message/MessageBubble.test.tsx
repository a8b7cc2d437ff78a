import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MessageBubble, type BubbleMessage, type MessageBubbleProps } from "./MessageBubble";
import { messageText } from "./messageText";
import { holdFiles } from "../../foundation/services/files.fixture";

vi.mock("../../foundation/services/files", () => ({ fileUrl: vi.fn(), avatarUrl: vi.fn(() => new Promise(() => {})) }));

// Written out here, so that a change of them in the code shows in this test.
const COPIED_MS = 1300;
const CODE_COPIED_MS = 1400;

let clipboard: ReturnType<typeof vi.fn>;
beforeEach(() => {
  holdFiles();
  clipboard = vi.fn(() => Promise.resolve());
  Object.defineProperty(navigator, "clipboard", { value: { writeText: clipboard }, configurable: true });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const CREATED = new Date(2026, 2, 15, 21, 5).toISOString();
const message = (extra: Partial<BubbleMessage> = {}): BubbleMessage => ({
  id: "m1",
  body: "привет",
  kind: "text",
  created_at: CREATED,
  deleted: false,
  ...extra,
});

function bubble(extra: Partial<BubbleMessage> = {}, props: Partial<MessageBubbleProps> = {}) {
  const handlers = { onDelete: vi.fn(), onRetry: vi.fn(), onOpenImage: vi.fn() };
  const m = message(extra);
  render(
    <MessageBubble
      message={m}
      mine
      grouped={false}
      fresh={false}
      timeFormat="24"
      showAvatar={false}
      peerName="Анна"
      peerColor="#14b8a6"
      peerAvatarId={null}
      {...handlers}
      {...props}
    />,
  );
  return { m, ...handlers };
}

const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
const titles = () => Array.from(document.querySelectorAll(".msg-actions button")).map((b) => (b as HTMLElement).title);

describe("states of an own message", () => {
  it.each([
    ["sent", {}, "bubble mine", ["Копировать текст", "Удалить сообщение"], "tick"],
    ["read", { read_at: CREATED }, "bubble mine", ["Копировать текст", "Удалить сообщение"], "read"],
    ["pending", { pending: true }, "bubble mine pending", ["Копировать текст"], "spin"],
    ["failed", { failed: true }, "bubble mine failed", ["Отправить ещё раз", "Копировать текст", "Удалить сообщение"], "flag"],
  ])("%s", (_, extra, bubbleClass, actions, state) => {
    bubble(extra);
    expect($(".bubble")!.className).toBe(bubbleClass);
    expect(titles()).toEqual(actions);
    const meta = $(".bubble-meta")!;
    expect(meta.querySelector(".tnum")!.textContent).toBe("21:05");
    expect(!!meta.querySelector(".meta-spin[aria-label='Отправляется']")).toBe(state === "spin");
    expect(meta.querySelector(".meta-flag")?.textContent ?? null).toBe(state === "flag" ? "не отправлено" : null);
    expect(meta.querySelectorAll("svg").length).toBe(state === "tick" || state === "read" ? 1 : 0);
    expect(!!meta.querySelector("svg.read-tick")).toBe(state === "read");
  });

  it("hands a retry the whole message and a delete its id", () => {
    const { m, onRetry, onDelete } = bubble({ failed: true });
    fireEvent.click(document.querySelector("[title='Отправить ещё раз']")!);
    fireEvent.click(document.querySelector("[title='Удалить сообщение']")!);
    expect(onRetry).toHaveBeenCalledWith(m);
    expect(onDelete).toHaveBeenCalledWith("m1");
  });

  it("offers no delete where messages cannot be deleted", () => {
    bubble({}, { onDelete: undefined });
    expect(document.querySelector("[title='Удалить сообщение']")).toBeNull();
  });

  it("shows the 12-hour time when asked", () => {
    bubble({}, { timeFormat: "12" });
    expect($(".tnum")!.textContent).toBe("09:05 PM");
  });
});

describe("the action bar", () => {
  const icons = () => document.querySelectorAll(".msg-actions svg").length;
  it.each([
    ["the pointer enters the row", () => fireEvent.pointerEnter($(".msg-row")!)],
    ["the focus comes to one of its buttons", () => act(() => $(".msg-actions button")!.focus())],
  ])("has its buttons, named, from the start, and draws their icons once %s", (_, show) => {
    bubble({ failed: true });
    // what a keyboard or a screen reader reaches is there before the bar is ever shown
    expect(Array.from(document.querySelectorAll<HTMLButtonElement>(".msg-actions button")).map((b) => [b.title, b.tabIndex])).toEqual([
      ["Отправить ещё раз", 0],
      ["Копировать текст", 0],
      ["Удалить сообщение", 0],
    ]);
    expect(icons()).toBe(0);
    show();
    expect(icons()).toBe(3);
    fireEvent.pointerLeave($(".msg-row")!);
    act(() => $(".msg-actions button")!.blur());
    expect(icons()).toBe(3);
  });
});

describe("rows of the peer", () => {
  it("draw no tick and no delete, and the avatar only when asked", () => {
    bubble({}, { mine: false, showAvatar: true, grouped: true, fresh: true });
    expect($(".msg-row")!.className).toBe("msg-row grouped fresh");
    expect($(".bubble")!.dataset).toMatchObject({ messageId: "m1", mine: "false", deleted: "false" });
    expect($(".bubble-meta svg")).toBeNull();
    expect(titles()).toEqual(["Копировать текст"]);
    expect($(".msg-avatar-slot .avatar-wrap")!.textContent).toBe("АН");
  });

  it("keep the slot empty without the avatar", () => {
    bubble({}, { mine: false });
    expect($(".msg-row")!.className).toBe("msg-row first");
    expect($(".msg-avatar-slot")!.childNodes).toHaveLength(0);
  });
});

describe("a deleted message", () => {
  it("is a tombstone: no avatar, attachment, time or actions", () => {
    bubble({ deleted: true, attachment: { id: "f", filename: "a.png", mime: "image/png", size: 1 } }, { showAvatar: true });
    const tomb = $(".bubble")!;
    expect(tomb.className).toBe("bubble tombstone");
    expect(tomb.dataset).toMatchObject({ messageId: "m1", mine: "true", deleted: "true" });
    expect(tomb.textContent).toBe("Сообщение удалено");
    expect($(".msg-avatar-slot")!.childNodes).toHaveLength(0);
    expect($(".msg-actions, .bubble-meta, .att-placeholder")).toBeNull();
  });
});

describe("body forms", () => {
  const sticker = { id: "s", filename: "s.tgs", mime: "application/x-tgsticker", size: 1, emoji: "🐱" };
  it.each([
    ["two emoji", { body: "🔥 🎉 https://x.ru" }, "bubble mine", "bubble-body"],
    ["two emoji, large", { body: "🔥 🎉" }, "bubble mine jumbo-only", "bubble-body jumbo"],
    ["a caption of emoji on an image is not large", { body: "🔥", kind: "image" }, "bubble mine", "bubble-body"],
    ["a sticker without text", { body: "", kind: "sticker", attachment: sticker }, "bubble mine bare", null],
    ["a sticker with a caption", { body: "мяу", kind: "sticker", attachment: sticker }, "bubble mine", "bubble-body"],
    ["a round video without text", { body: "", kind: "round" }, "bubble mine bare", null],
  ])("%s", (_, extra, bubbleClass, bodyClass) => {
    bubble(extra);
    expect($(".bubble")!.className).toBe(bubbleClass);
    expect($(".bubble > .bubble-body")?.className ?? null).toBe(bodyClass);
  });

  it("draws the renderer of the kind and nothing for a kind without one", () => {
    bubble({ kind: "file", body: "", attachment: { id: "f", filename: "a.zip", mime: "application/zip", size: 10 } });
    expect($(".att-file strong")!.textContent).toBe("a.zip");
    expect(titles()).toEqual(["Удалить сообщение"]); // no text, nothing to copy
    cleanup();
    bubble({ kind: "poll", body: "", attachment: { id: "f", filename: "a", mime: "x/y", size: 1 } });
    expect($(".bubble")!.children).toHaveLength(1); // the meta line only
  });

  it("keeps a large body as it stands: no links, no code", () => {
    bubble({ body: "✨ `🎉` ✨" });
    expect($(".bubble-body.jumbo")!.innerHTML).toBe("✨ `🎉` ✨");
  });

  it("splits text and code, dropping the line feeds that touch the fence", () => {
    bubble({ body: "look:\n```JS\nlet a = 1;\n```\nsee https://x.ru." });
    const body = $(".bubble-body")!;
    expect(Array.from(body.children).map((c) => c.className || c.tagName)).toEqual(["SPAN", "md-code", "SPAN"]);
    expect(body.children[0].textContent).toBe("look:");
    expect($(".md-code-head span")!.textContent).toBe("JS");
    expect($(".md-code pre")!.textContent).toBe("let a = 1;");
    expect(body.children[2].innerHTML).toBe('see <a class="md-link" href="https://x.ru" target="_blank" rel="noreferrer noopener">https://x.ru</a>.');
  });

  it("labels a fence without a language as code, and leaves markup as text", () => {
    bubble({ body: "```\n<img src=x onerror=alert(1)>\n```" });
    expect($(".md-code-head span")!.textContent).toBe("код");
    expect($(".md-code pre")!.textContent).toBe("<img src=x onerror=alert(1)>");
    expect($(".md-code img")).toBeNull();
  });
});

describe("copying", () => {
  it("gives the context menu the raw body, two code blocks in a row included", () => {
    const body = "```js\na\n```\n```sh\nb\n```";
    bubble({ body });
    expect(messageText($(".bubble")!)).toBe(body);
  });

  it("copies the raw body and shows it for a while; a refused write shows it too", async () => {
    vi.useFakeTimers();
    clipboard.mockReturnValue(Promise.reject(new Error("denied")));
    bubble({ body: "a ```x``` b" });
    const copy = () => document.querySelector<HTMLElement>(".msg-actions button:first-child")!;
    await act(async () => fireEvent.click(copy()));
    expect(clipboard).toHaveBeenCalledWith("a ```x``` b");
    expect(copy().title).toBe("Скопировано");
    act(() => vi.advanceTimersByTime(COPIED_MS - 1));
    expect(copy().title).toBe("Скопировано");
    act(() => vi.advanceTimersByTime(1));
    expect(copy().title).toBe("Копировать текст");
  });

  it("copies the code of a block with its own, longer copied state", async () => {
    vi.useFakeTimers();
    bubble({ body: "```py\nprint(1)\n```" });
    const button = () => $(".md-code-copy")!;
    expect(button().textContent).toBe("Копировать");
    await act(async () => fireEvent.click(button()));
    expect(clipboard).toHaveBeenCalledWith("print(1)");
    act(() => vi.advanceTimersByTime(CODE_COPIED_MS - 1));
    expect(button().textContent).toBe("Скопировано");
    act(() => vi.advanceTimersByTime(1));
    expect(button().textContent).toBe("Копировать");
  });
});
