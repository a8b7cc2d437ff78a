import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EmojiPicker } from "./EmojiPicker";

// Written out here, so that a change of them in the code shows in this test.
const RECENT_EMOJI_KEY = "merovin_recent_emoji";

const tabs = () => [...document.querySelectorAll<HTMLButtonElement>(".emoji-tabs button")];
const activeTab = () => document.querySelector<HTMLButtonElement>(".emoji-tabs button.on")!;
const grid = () => [...document.querySelectorAll(".emoji-grid button")].map((b) => b.textContent);
const cell = (emoji: string) => [...document.querySelectorAll<HTMLButtonElement>(".emoji-grid button")].find((b) => b.textContent === emoji)!;

function renderPicker() {
  const onPick = vi.fn();
  const onClose = vi.fn();
  const view = render(<EmojiPicker onPick={onPick} onClose={onClose} />);
  return { onPick, onClose, ...view };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.useRealTimers();
});

describe("emoji panel tabs", () => {
  it("opens on the smileys without recent emoji, with one tab per category", () => {
    renderPicker();
    expect(tabs().map((t) => [t.textContent, t.title])).toEqual([
      ["😀", "Смайлы"], ["👍", "Жесты"], ["🧑", "Люди"], ["🌿", "Природа"], ["🍔", "Еда"],
      ["⚽", "Занятия"], ["🚀", "Места"], ["💡", "Предметы"], ["❤️", "Символы"],
    ]);
    expect(activeTab().title).toBe("Смайлы");
    expect(grid()).toHaveLength(108);
    expect(grid().slice(0, 3)).toEqual(["😀", "😃", "😄"]);
    fireEvent.click(tabs()[8]);
    expect(activeTab().title).toBe("Символы");
    expect(grid()).toHaveLength(252);
  });

  it("after a pick opens on the recent tab, which reorders at once", () => {
    const first = renderPicker();
    fireEvent.click(cell("😃"));
    expect(first.onPick.mock.calls).toEqual([["😃"]]);
    expect(tabs()[0].title).toBe("Недавние");
    first.unmount();

    const second = renderPicker();
    expect([activeTab().textContent, activeTab().title]).toEqual(["🕘", "Недавние"]);
    expect(grid()).toEqual(["😃"]);
    fireEvent.click(tabs()[1]);
    fireEvent.click(cell("😀"));
    fireEvent.click(tabs()[0]);
    expect(grid()).toEqual(["😀", "😃"]);
    fireEvent.click(cell("😃"));
    expect(grid()).toEqual(["😃", "😀"]);
    expect(second.onPick.mock.calls).toEqual([["😀"], ["😃"]]);
  });

  it("treats an unreadable recent list as empty", () => {
    localStorage.setItem(RECENT_EMOJI_KEY, "{broken");
    renderPicker();
    expect(activeTab().title).toBe("Смайлы");
  });
});

describe("closing the emoji panel", () => {
  it("closes on Escape anywhere and marks the key handled", () => {
    const { onClose } = renderPicker();
    const escape = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    document.body.dispatchEvent(escape);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(escape.defaultPrevented).toBe(true);
  });

  it("leaves an Escape that another view handled alone", () => {
    const { onClose } = renderPicker();
    const taken = (event: KeyboardEvent) => event.preventDefault();
    window.addEventListener("keydown", taken, true);
    fireEvent.keyDown(document.body, { key: "Escape" });
    window.removeEventListener("keydown", taken, true);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("closes on a press outside once the opening press has passed, never on one inside", () => {
    const { onClose } = renderPicker();
    fireEvent.mouseDown(document.body);
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(0));
    fireEvent.mouseDown(cell("😀"));
    fireEvent.mouseDown(tabs()[2]);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.body);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
