import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import lists from "./emojiLists.json";

// Written out here, so that a change of them in the code shows in this test.
const RECENT_EMOJI_KEY = "merovin_recent_emoji";

const tabs = () => [...document.querySelectorAll<HTMLButtonElement>(".emoji-tabs button")];
const activeTab = () => document.querySelector<HTMLButtonElement>(".emoji-tabs button.on")!;
const grid = () => [...document.querySelectorAll(".emoji-grid button")].map((b) => b.textContent);
const cell = (emoji: string) => [...document.querySelectorAll<HTMLButtonElement>(".emoji-grid button")].find((b) => b.textContent === emoji)!;

// the fetch's answer, as much of it as the panel reads
const listsFile = async () => ({ ok: true, json: async () => lists }) as Response;
let EmojiPicker: typeof import("./EmojiPicker").EmojiPicker;
let loadEmojiLists: typeof import("./emojiLists").loadEmojiLists;

/** The panel, once its lists have loaded (or failed to). */
async function renderPicker() {
  const onPick = vi.fn();
  const onClose = vi.fn();
  const view = render(<EmojiPicker onPick={onPick} onClose={onClose} />);
  await act(() => loadEmojiLists().catch(() => {}));
  return { onPick, onClose, ...view };
}

beforeEach(async () => {
  // every test starts a session with nothing loaded
  vi.resetModules();
  ({ EmojiPicker } = await import("./EmojiPicker"));
  ({ loadEmojiLists } = await import("./emojiLists"));
  vi.stubGlobal("fetch", vi.fn(listsFile));
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.useRealTimers();
});

describe("emoji panel tabs", () => {
  it("opens on the smileys without recent emoji, with one tab per category", async () => {
    await renderPicker();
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

  it("after a pick opens on the recent tab, which reorders at once", async () => {
    const first = await renderPicker();
    fireEvent.click(cell("😃"));
    expect(first.onPick.mock.calls).toEqual([["😃"]]);
    expect(tabs()[0].title).toBe("Недавние");
    first.unmount();

    const second = await renderPicker();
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

  it("treats an unreadable recent list as empty", async () => {
    localStorage.setItem(RECENT_EMOJI_KEY, "{broken");
    await renderPicker();
    expect(activeTab().title).toBe("Смайлы");
  });
});

describe("loading the emoji panel's lists", () => {
  const notice = () => document.querySelector(".emoji-grid .empty")?.textContent;

  it("shows the frame while they load, then their emoji, and the next open has them at once", async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    vi.stubGlobal("fetch", vi.fn(() => held.then(listsFile)));
    const first = render(<EmojiPicker onPick={vi.fn()} onClose={vi.fn()} />);
    expect(tabs()).toHaveLength(9);
    expect(activeTab().title).toBe("Смайлы");
    expect([grid(), notice()]).toEqual([[], undefined]);
    release();
    await act(() => loadEmojiLists());
    expect(grid()).toHaveLength(108);
    first.unmount();

    render(<EmojiPicker onPick={vi.fn()} onClose={vi.fn()} />);
    expect(grid()).toHaveLength(108);
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it("says they failed in place of a category's emoji, keeps the recent ones, and the next open tries again", async () => {
    localStorage.setItem(RECENT_EMOJI_KEY, JSON.stringify(["😃"]));
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("Failed to fetch"))));
    const first = await renderPicker();
    expect([activeTab().title, grid()]).toEqual(["Недавние", ["😃"]]);
    fireEvent.click(cell("😃"));
    expect(first.onPick.mock.calls).toEqual([["😃"]]);
    fireEvent.click(tabs()[1]);
    expect([activeTab().title, grid(), notice()]).toEqual(["Смайлы", [], "Не удалось загрузить эмодзи"]);
    first.unmount();

    vi.mocked(fetch).mockImplementation(listsFile);
    await renderPicker();
    fireEvent.click(tabs()[1]);
    expect([grid().length, notice()]).toEqual([108, undefined]);
    expect(fetch).toHaveBeenCalledTimes(2);
  });
});

describe("closing the emoji panel", () => {
  it("closes on Escape anywhere and marks the key handled", async () => {
    const { onClose } = await renderPicker();
    const escape = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    document.body.dispatchEvent(escape);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(escape.defaultPrevented).toBe(true);
  });

  it("leaves an Escape that another view handled alone", async () => {
    const { onClose } = await renderPicker();
    const taken = (event: KeyboardEvent) => event.preventDefault();
    window.addEventListener("keydown", taken, true);
    fireEvent.keyDown(document.body, { key: "Escape" });
    window.removeEventListener("keydown", taken, true);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("closes on a press outside once the opening press has passed, never on one inside", async () => {
    const { onClose } = await renderPicker();
    fireEvent.pointerDown(document.body);
    expect(onClose).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(0));
    fireEvent.pointerDown(cell("😀"));
    fireEvent.pointerDown(tabs()[2]);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.pointerDown(document.body);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
