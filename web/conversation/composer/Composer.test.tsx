import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { resetPrefs, setPref } from "../../foundation/services/prefs";
import { Composer, type ComposerProps } from "./Composer";
import { loadEmojiLists } from "./emojiLists";
import lists from "./emojiLists.json";

function renderComposer(props: Partial<ComposerProps> = {}) {
  const handlers = {
    onSendText: vi.fn(),
    onSendAttachment: vi.fn(),
    onTyping: vi.fn(),
    onError: vi.fn(),
  };
  render(<Composer peerName="Аня" {...handlers} {...props} />);
  return handlers;
}

const area = () => screen.getByLabelText<HTMLTextAreaElement>("Сообщение для Аня");
const type = (value: string) => fireEvent.change(area(), { target: { value } });
/** Presses a key in the text area; true when its default action (a line break) stays. */
const key = (init: KeyboardEventInit) => fireEvent.keyDown(area(), init);

afterEach(() => {
  cleanup();
  resetPrefs();
  vi.useRealTimers();
});

describe("composer text", () => {
  it("names the peer in the placeholder and label and follows the spell-check preference", () => {
    setPref("spellcheck", false);
    renderComposer();
    expect(area().placeholder).toBe("Сообщение для Аня…");
    expect(area().rows).toBe(1);
    expect(area().getAttribute("spellcheck")).toBe("false");
  });

  it.each([
    // send-on-Enter, text, key press, sent text (null: nothing), line break kept
    [true, "  привет  ", { key: "Enter" }, "привет", false],
    [true, "привет", { key: "Enter", ctrlKey: true }, "привет", false],
    [true, "привет", { key: "Enter", altKey: true }, "привет", false],
    [true, "   ", { key: "Enter" }, null, false],
    [true, "", { key: "Enter" }, null, false],
    [true, "привет", { key: "Enter", shiftKey: true }, null, true],
    [true, "привет", { key: "Enter", isComposing: true }, null, true],
    [true, "привет", { key: "Enter", keyCode: 229 }, null, true],
    [false, "привет", { key: "Enter" }, null, true],
    [false, "привет", { key: "Enter", shiftKey: true }, null, true],
    [false, " a\nb ", { key: "Enter", ctrlKey: true }, "a\nb", false],
    [false, "привет", { key: "Enter", metaKey: true }, "привет", false],
    [false, "", { key: "Enter", ctrlKey: true }, null, false],
  ])("send-on-Enter %s, text %j, %j: sends %j, line break %s", (sendOnEnter, text, press, sent, lineBreak) => {
    setPref("sendOnEnter", sendOnEnter);
    const { onSendText } = renderComposer();
    type(text);
    expect(key(press)).toBe(lineBreak);
    if (sent === null) {
      expect(onSendText).not.toHaveBeenCalled();
      expect(area().value).toBe(text);
    } else {
      expect(onSendText.mock.calls).toEqual([[sent]]);
      expect(area().value).toBe("");
    }
  });

  it("reads send-on-Enter at the moment of the key press", () => {
    const { onSendText } = renderComposer();
    type("раз");
    setPref("sendOnEnter", false);
    key({ key: "Enter" });
    expect(onSendText).not.toHaveBeenCalled();
  });

  it("sends the trimmed text with the send button", () => {
    const { onSendText } = renderComposer();
    type(" да ");
    fireEvent.click(screen.getByLabelText("Отправить"));
    expect(onSendText.mock.calls).toEqual([["да"]]);
    expect(area().value).toBe("");
    expect(document.activeElement).toBe(area());
  });
});

describe("typing reports", () => {
  it.each([
    // times of text changes (ms from the first), reports expected after each
    [[0, 400, 900], [1, 1, 1]],
    [[0, 1200], [1, 1]],
    [[0, 1201], [1, 2]],
    [[0, 700, 1201, 2402], [1, 1, 2, 3]],
    [[0, 1000, 1300, 2400, 2501], [1, 1, 2, 2, 3]],
  ])("changes at %j report %j", (times, reports) => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    const { onTyping } = renderComposer();
    const start = Date.now();
    times.forEach((at, i) => {
      vi.setSystemTime(start + at);
      type("x".repeat(i + 1));
      expect(onTyping).toHaveBeenCalledTimes(reports[i]);
    });
  });
});

describe("emoji in the composer", () => {
  const emojiButton = () => screen.getByLabelText("Эмодзи");
  const panel = () => document.querySelector(".emoji-pop");
  const pickFirst = () => fireEvent.click(document.querySelector<HTMLButtonElement>(".emoji-grid button")!);

  it("inserts at the caret without a typing report and keeps the panel open", async () => {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame", "setTimeout", "Date"] });
    vi.stubGlobal("fetch", vi.fn(async () => ({ ok: true, json: async () => lists })));
    const { onTyping } = renderComposer();
    type("ab");
    area().setSelectionRange(1, 2);
    fireEvent.click(emojiButton());
    await act(() => loadEmojiLists());
    expect([emojiButton().className, emojiButton().getAttribute("aria-expanded")]).toEqual(["icon-btn on", "true"]);
    pickFirst();
    expect(area().value).toBe("a😀");
    vi.advanceTimersToNextFrame();
    expect(document.activeElement).toBe(area());
    expect([area().selectionStart, area().selectionEnd]).toEqual([3, 3]);
    expect(onTyping).toHaveBeenCalledTimes(1);
    expect(panel()).not.toBeNull();
  });

  it("the emoji button closes an open panel for good, and sending closes it too", () => {
    vi.useFakeTimers();
    renderComposer();
    fireEvent.click(emojiButton());
    vi.advanceTimersByTime(0);
    // a real press: pointerdown (not one outside the panel), then click
    fireEvent.pointerDown(emojiButton());
    fireEvent.click(emojiButton());
    expect(panel()).toBeNull();
    expect(emojiButton().getAttribute("aria-expanded")).toBe("false");

    fireEvent.click(emojiButton());
    type("привет");
    key({ key: "Enter" });
    expect(panel()).toBeNull();
  });

  it("shows the microphone while the text is blank and the send button otherwise", () => {
    renderComposer();
    const round = () => document.querySelector<HTMLButtonElement>(".send-btn")!;
    expect(round().title).toBe("Записать голосовое");
    type("  ");
    expect(round().title).toBe("Записать голосовое");
    type("a");
    expect([round().title, round().getAttribute("aria-label")]).toEqual(["Отправить", "Отправить"]);
    expect(document.querySelectorAll(".send-btn")).toHaveLength(1);
  });
});
