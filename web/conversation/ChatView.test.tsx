import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetPrefs, setPref } from "../foundation/services/prefs";
import type { FriendRecord, MessageRecord, TelegramDialogRecord, TelegramMessageRecord, UserRecord } from "../foundation/types";
import { friendConversation } from "../main-screen/friendConversation";
import { dialogConversation } from "../telegram/dialogConversation";
import { ChatView } from "./ChatView";
import type { ChatMessage } from "./chatTypes";
import { holdFiles } from "../foundation/services/files.fixture";

vi.mock("../foundation/services/files", () => ({ fileUrl: vi.fn(), avatarUrl: vi.fn(() => new Promise(() => {})) }));

const me: UserRecord = { id: "u-me", username: "me", display_name: "Дорин", bio: "", avatar_color: "#6d5efc", created_at: "" };
const friend = (extra: Partial<FriendRecord> = {}): FriendRecord => ({
  ...me,
  id: "u-anna",
  username: "anna",
  display_name: "Анна",
  avatar_color: "#14b8a6",
  status: "accepted",
  direction: "outgoing",
  online: false,
  last_seen: "",
  unread: 0,
  ...extra,
});
const today = new Date();
// 01:00 today, whatever the hour the suite runs at
const T0 = new Date(today.getFullYear(), today.getMonth(), today.getDate(), 1, 0).getTime();
const msg = (i: number, sender = "u-anna", extra: Partial<MessageRecord> = {}): MessageRecord => ({
  id: `m${i}`,
  sender_id: sender,
  recipient_id: sender === "u-me" ? "u-anna" : "u-me",
  body: `сообщение ${i}`,
  kind: "text",
  created_at: new Date(T0 + i * 1000).toISOString(),
  deleted: false,
  ...extra,
});
const history = (n: number, from = 0) => Array.from({ length: n }, (_, i) => msg(from + i));

function handlers() {
  return {
    onSendText: vi.fn(),
    onSendAttachment: vi.fn(),
    onTyping: vi.fn(),
    onDelete: vi.fn(),
    onRetry: vi.fn(),
    onCall: vi.fn(),
    onError: vi.fn(),
    onBack: vi.fn(),
    onOpenProfile: vi.fn(),
    onOpenImage: vi.fn(),
  };
}

type Handlers = ReturnType<typeof handlers>;

/** What a test sets: the friend chat or Telegram dialog that is open, and what its owner holds. */
interface Shown extends Handlers {
  friend: FriendRecord | null;
  dialog?: TelegramDialogRecord;
  messages: readonly ChatMessage[];
  loading: boolean;
  typing: boolean;
  callBusy: boolean;
}

/** The conversation record each service's maker builds from what is shown. */
function conversationOf(shown: Shown) {
  const { friend, dialog, loading } = shown;
  if (dialog) {
    const send = (text: string) => shown.onSendText(text);
    return dialogConversation(dialog, { messages: shown.messages as TelegramMessageRecord[], loading, send, close: shown.onBack });
  }
  if (!friend) return null;
  return friendConversation(friend, {
    meId: me.id,
    messages: shown.messages as MessageRecord[],
    loading,
    typing: shown.typing,
    sendText: shown.onSendText,
    sendAttachment: shown.onSendAttachment,
    retrySend: shown.onRetry,
    requestDelete: shown.onDelete,
    sendTyping: shown.onTyping,
    startCall: (_friend, video) => shown.onCall(video),
    openProfile: () => shown.onOpenProfile(),
    close: shown.onBack,
  });
}

/** Renders the view; `update` re-renders it with changed props and the same handlers. */
function view(props: Partial<Shown> = {}) {
  const h = handlers();
  let current: Shown = { friend: friend(), messages: [], loading: false, typing: false, callBusy: false, ...h, ...props };
  const draw = () => (
    <ChatView me={me} conversation={conversationOf(current)} callBusy={current.callBusy} onError={current.onError} onOpenImage={current.onOpenImage} />
  );
  const result = render(draw());
  const update = (next: Partial<Shown>) => {
    current = { ...current, ...next };
    result.rerender(draw());
  };
  return { ...h, update };
}

const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
const $$ = (selector: string) => Array.from(document.querySelectorAll<HTMLElement>(selector));
const texts = (selector: string) => $$(selector).map((el) => el.textContent);

beforeEach(() => {
  holdFiles();
  resetPrefs();
  Element.prototype.scrollTo = function (this: Element, options?: ScrollToOptions | number) {
    if (typeof options === "object" && options.top !== undefined) this.scrollTop = options.top;
  } as Element["scrollTo"];
});
afterEach(cleanup);

describe("without a conversation", () => {
  it("shows only the welcome hero with the user's name and the key hints", () => {
    view({ friend: null });
    expect($("main")!.className).toBe("chat chat-blank");
    expect(texts(".hero-title span")).toEqual(["Welcome", "Дорин"]);
    expect(texts(".hero-hint")).toEqual(["CtrlKпоиск", "Alt↑↓переключить чат", "Ctrl,настройки"]);
    expect($$(".hero-hint").map((el) => el.style.getPropertyValue("--i"))).toEqual(["0", "1", "2"]);
    expect($(".chat-head, .messages, .composer, textarea")).toBeNull();
  });
});

describe("head of an own chat", () => {
  it.each([
    [{ typing: true, online: true }, "печатает…", "chat-status is-typing"],
    [{ typing: false, online: true }, "в сети", "chat-status is-online"],
    [{ typing: false, online: false }, "не в сети", "chat-status"],
  ])("%j", ({ typing, online }, text, className) => {
    view({ friend: friend({ online }), typing });
    expect($(".chat-status")!.textContent).toBe(text);
    expect($(".chat-status")!.className).toBe(className);
    expect($(".chat-head .presence-dot")!.className).toBe(online ? "presence-dot on" : "presence-dot");
  });

  it("calls, opens the profile (the avatar is named for it) and goes back; calls are off while one is running", () => {
    const h = view();
    fireEvent.click($("[aria-label='Позвонить']")!);
    fireEvent.click($("[aria-label='Видеозвонок']")!);
    expect(h.onCall.mock.calls).toEqual([[false], [true]]);
    for (const target of [".chat-head [aria-label='Профиль: Анна']", ".chat-head-text", "[aria-label='О собеседнике']"]) fireEvent.click($(target)!);
    expect(h.onOpenProfile).toHaveBeenCalledTimes(3);
    fireEvent.click($(".back-btn")!);
    expect(h.onBack).toHaveBeenCalledTimes(1);
    h.update({ callBusy: true });
    expect($$(".chat-head-actions .accent").map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, true]);
  });
});

const tgChat = (extra: Partial<TelegramDialogRecord> = {}): TelegramDialogRecord => ({
  id: "tg-1",
  title: "Новости",
  kind: "channel",
  unread: 0,
  last_text: "",
  last_date: "",
  last_outgoing: false,
  ...extra,
});
const tgMsg = (i: number, sender: string, name: string, extra: Partial<TelegramMessageRecord> = {}): TelegramMessageRecord => ({
  id: `t${i}`,
  chat_id: "tg-1",
  sender_id: sender,
  sender_name: name,
  recipient_id: null,
  body: `пост ${i}`,
  kind: "text",
  created_at: new Date(T0 + i * 1000).toISOString(),
  read_at: null,
  deleted: false,
  outgoing: sender === "me",
  ...extra,
});

describe("Telegram chats", () => {
  it.each([
    ["channel", "канал"],
    ["group", "группа"],
    ["user", "Telegram"],
  ] as const)("a %s reads %j, with no call, info or starter buttons", (kind, status) => {
    view({ friend: null, dialog: tgChat({ kind }) });
    expect($(".chat-status")!.textContent).toBe(status);
    expect($("div.chat-head-text.as-text strong")!.textContent).toBe("Новости");
    expect($(".chat-head-actions, .chat-head button.avatar-wrap, .starter, .chat-head .presence-dot")).toBeNull();
    expect($(".chat-head .avatar")!.style.background).toContain("rgb(42, 171, 238)");
  });

  it("an empty chat with a blank title shows the large fallback with a question mark", () => {
    view({ friend: null, dialog: tgChat({ title: "  " }) });
    expect($(".tg-avatar-fallback.huge")!.textContent).toBe("?");
    expect($(".chat-empty p")!.textContent).toBe("Переписка пуста — напишите первым, сообщение уйдёт в Telegram.");
  });

  it("puts each member's own name and picture on the last message of their run; own messages are 'me', and not deletable", () => {
    view({
      friend: null,
      dialog: tgChat({ kind: "group" }),
      messages: [tgMsg(1, "42", "Ира Ким"), tgMsg(2, "42", "Ира Ким"), tgMsg(3, "7", ""), tgMsg(4, "me", "Я")],
    });
    expect($$(".msg-row").map((row) => row.className.includes("mine"))).toEqual([false, false, false, true]);
    expect(texts(".msg-avatar-slot")).toEqual(["", "ИК", "НО", ""]); // a blank name falls back to the title
    expect($("[title='Удалить сообщение']")).toBeNull();
  });
});

describe("the list", () => {
  it("shows six skeleton rows while loading", () => {
    view({ loading: true, messages: history(3) });
    expect($$(".msg-skel .skel").map((s) => s.style.width)).toEqual(["58%", "34%", "72%", "45%", "62%", "30%"]);
    expect($$(".msg-skel").map((s) => s.className)).toEqual(["msg-skel", "msg-skel mine", "msg-skel", "msg-skel", "msg-skel mine", "msg-skel"]);
    expect($(".msg-stream, .chat-empty")).toBeNull();
  });

  it("offers the starter phrases in an empty own chat", () => {
    const h = view();
    expect(texts(".chat-empty h3")).toEqual(["Анна"]);
    expect($(".chat-empty .avatar-wrap")!.style.width).toBe("72px");
    fireEvent.click($$(".starter")[2]);
    expect(h.onSendText).toHaveBeenCalledWith("Свободен сейчас?");
    expect(texts(".starter")).toEqual(["Привет 👋", "Как дела?", "Свободен сейчас?"]);
  });

  it("draws separators, runs and avatars, and survives a time it cannot read", () => {
    const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1, 12).toISOString();
    const h = view({
      messages: [msg(1, "u-anna", { created_at: yesterday }), msg(2), msg(3), msg(4, "u-me"), msg(5, "u-anna", { created_at: "soon" })],
    });
    expect(texts(".day-sep")).toEqual(["Вчера", "Сегодня"]);
    expect($$(".msg-row").map((r) => r.className)).toEqual([
      "msg-row first",
      "msg-row first",
      "msg-row grouped",
      "msg-row mine first",
      "msg-row first",
    ]);
    // a run is one sender, whatever the day or the gap
    expect($$(".msg-avatar-slot").map((s) => s.childElementCount)).toEqual([0, 0, 1, 0, 1]);
    expect($$(".tnum")[4].textContent).toBe("");
    h.update({ typing: true });
    expect($(".typing-row")!.textContent).toBe("Анна печатает");
    expect($$(".typing-dots i")).toHaveLength(3);
  });

  it("puts each day in a box of its own with its label first, kept through a relabel, and always draws the newest three runs", () => {
    vi.useFakeTimers({ now: new Date(2025, 2, 5, 23, 59, 30), toFake: ["setTimeout", "clearTimeout", "Date"] });
    try {
      const at = (day: number) => new Date(2025, 2, day, 12).toISOString();
      view({ messages: [1, 2, 3, 4, 5].map((day) => msg(day, "u-anna", { created_at: at(day) })) });
      const days = $$(".msg-day");
      expect(days.map((day) => [day.firstElementChild!.className, day.firstElementChild!.textContent, day.querySelectorAll(".bubble").length])).toEqual([
        ["day-sep", "1 марта", 1],
        ["day-sep", "2 марта", 1],
        ["day-sep", "3 марта", 1],
        ["day-sep", "Вчера", 1],
        ["day-sep", "Сегодня", 1],
      ]);
      expect($$(".msg-run").map((run) => run.classList.contains("kept"))).toEqual([false, false, true, true, true]);
      act(() => vi.advanceTimersByTime(31_000));
      expect(texts(".day-sep")).toEqual(["1 марта", "2 марта", "3 марта", "4 марта", "Вчера"]);
      expect($$(".msg-day").filter((day, i) => day === days[i])).toHaveLength(days.length);
    } finally {
      vi.useRealTimers();
    }
  });

  it("relabels its days at midnight while the chat stays open, also after a sleep", () => {
    vi.useFakeTimers({ now: new Date(2025, 2, 4, 23, 59, 30), toFake: ["setTimeout", "clearTimeout", "Date"] });
    try {
      const at = (day: number, hour: number) => new Date(2025, 2, day, hour).toISOString();
      view({ messages: [msg(1, "u-anna", { created_at: at(3, 12) }), msg(2, "u-anna", { created_at: at(4, 23) })] });
      expect(texts(".day-sep")).toEqual(["Вчера", "Сегодня"]);
      act(() => vi.advanceTimersByTime(29_000));
      expect(texts(".day-sep")).toEqual(["Вчера", "Сегодня"]);
      act(() => vi.advanceTimersByTime(2_000));
      expect(texts(".day-sep")).toEqual(["3 марта", "Вчера"]);
      // a machine that slept through the next midnight: the window's focus catches up
      vi.setSystemTime(new Date(2025, 2, 6, 9));
      act(() => void fireEvent.focus(window));
      expect(texts(".day-sep")).toEqual(["3 марта", "4 марта"]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps an optimistic row when its stored message replaces it", () => {
    const optimistic = msg(9, "u-me", { id: "c9", client_id: "c9", pending: true });
    const h = view({ messages: history(2) });
    h.update({ messages: [...history(2), optimistic] });
    const row = $$(".msg-row")[2];
    expect(row.querySelector(".meta-spin")).not.toBeNull();
    h.update({ messages: [...history(2), { ...optimistic, id: "m9", pending: false }] });
    expect($$(".msg-row")[2]).toBe(row);
    expect(row.querySelector(".bubble")!.getAttribute("data-message-id")).toBe("m9");
    expect(row.querySelector(".meta-spin")).toBeNull();
  });

  it("hands row actions to the owner's latest callbacks", () => {
    const h = view({ messages: [msg(1, "u-me"), msg(2, "u-me", { failed: true })] });
    const onDelete = vi.fn();
    const onRetry = vi.fn();
    h.update({ onDelete, onRetry });
    fireEvent.click($$("[title='Удалить сообщение']")[0]);
    fireEvent.click($("[title='Отправить ещё раз']")!);
    expect(onDelete).toHaveBeenCalledWith("m1");
    expect(onRetry.mock.calls[0][0]).toMatchObject({ id: "m2", failed: true });
    expect(h.onDelete).not.toHaveBeenCalled();
  });

  it("marks only rows that arrived after the list was shown as fresh", () => {
    const h = view({ messages: history(3) });
    expect($(".msg-row.fresh")).toBeNull();
    h.update({ messages: history(5) });
    expect($$(".msg-row").map((r) => r.classList.contains("fresh"))).toEqual([false, false, false, true, true]);
    h.update({ friend: friend({ id: "u-other" }), messages: history(4, 100) });
    expect($(".msg-row.fresh")).toBeNull();
  });
});

describe("wallpaper layer", () => {
  it.each([
    ["aurora", "cover"],
    ["dots", "26px 26px"],
    ["mesh", "26px 26px"],
  ])("%s is drawn at %s", (id, size) => {
    setPref("wallpaper", id);
    view();
    expect($(".chat > .chat-wallpaper")!.style.backgroundSize).toBe(size);
  });

  it("is left out for none", () => {
    setPref("wallpaper", "none");
    view();
    expect($(".chat-wallpaper")).toBeNull();
  });
});

/** Gives the list a geometry: jsdom lays nothing out. */
function geometry(list: HTMLElement, scrollHeight: number, clientHeight: number) {
  Object.defineProperty(list, "scrollHeight", { configurable: true, get: () => scrollHeight });
  Object.defineProperty(list, "clientHeight", { configurable: true, get: () => clientHeight });
}
function scrollTo(list: HTMLElement, fromBottom: number) {
  list.scrollTop = list.scrollHeight - list.clientHeight - fromBottom;
  fireEvent.scroll(list);
}

describe("reading further up", () => {
  function upThere() {
    const h = view({ messages: history(40) });
    const list = $(".messages")!;
    geometry(list, 4000, 500);
    scrollTo(list, 1000);
    return { h, list };
  }
  const jump = () => $(".jump-btn")?.textContent ?? null;

  it("counts arrivals on the jump button, capped at 99+", () => {
    const { h } = upThere();
    expect(jump()).toBe("Вниз");
    h.update({ messages: history(43) });
    expect(jump()).toBe("3 новых");
    h.update({ messages: history(193) });
    expect(jump()).toBe("99+ новых");
    expect($(".jump-btn")!.title).toBe("К последним сообщениям");
  });

  it.each([
    [89, null],
    [90, "1 новых"],
  ])("at %d px from the bottom the button reads %j", (distance, label) => {
    const { h, list } = upThere();
    h.update({ messages: history(41) });
    scrollTo(list, distance);
    expect(jump()).toBe(label);
  });

  it("an own message brings the list down and clears the count", () => {
    const { h, list } = upThere();
    h.update({ messages: history(42) });
    list.scrollTop = 10;
    h.update({ messages: [...history(42), msg(99, "u-me")] });
    expect(jump()).toBeNull();
    expect(list.scrollTop).toBe(4000);
  });

  it("the button scrolls smoothly down; a chat change starts at the bottom without a count", () => {
    const { h, list } = upThere();
    h.update({ messages: history(45) });
    const spy = vi.spyOn(list, "scrollTo");
    fireEvent.click($(".jump-btn")!);
    expect(spy).toHaveBeenCalledWith({ top: 4000, behavior: "smooth" });
    h.update({ friend: friend({ id: "u-other" }), messages: history(45) });
    expect(jump()).toBeNull();
  });
});

describe("the composer", () => {
  it("keeps its text across a chat change and starts empty after the hero", () => {
    const h = view();
    fireEvent.change($("textarea")!, { target: { value: "черновик" } });
    h.update({ friend: friend({ id: "u-other", display_name: "Олег" }) });
    expect(($("textarea") as HTMLTextAreaElement).value).toBe("черновик");
    h.update({ friend: null });
    h.update({ friend: friend() });
    expect(($("textarea") as HTMLTextAreaElement).value).toBe("");
  });
});

describe("preferences", () => {
  it("without chat avatars the slot stays empty; the 12-hour time follows the preference", () => {
    view({ messages: [msg(1)] });
    act(() => void setPref("showChatAvatars", false));
    expect($(".msg-avatar-slot")!.childElementCount).toBe(0);
    act(() => void setPref("timeFormat", "12"));
    expect($(".tnum")!.textContent).toMatch(/ (AM|PM)$/);
  });
});
