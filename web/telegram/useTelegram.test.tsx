import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { api } from "../foundation/services/api";
import { realtime } from "../foundation/services/realtime";
import type { AttachmentRecord, TelegramDialogRecord, TelegramMessageRecord, TelegramStatusRecord } from "../foundation/types";
import { DEFAULT_TG_STATUS, useTelegram } from "./useTelegram";

const LINKED: TelegramStatusRecord = { configured: true, linked: true, awaiting: "", account: { first_name: "Ева", username: "eva", phone: null } };

function dialog(id: string, fields: Partial<TelegramDialogRecord> = {}): TelegramDialogRecord {
  return { id, title: "Чат " + id, kind: "user", username: null, avatar_id: null, unread: 0, last_text: "", last_date: "2026-01-01T10:00:00Z", last_outgoing: false, ...fields };
}

function message(chatId: string, id: string, fields: Partial<TelegramMessageRecord> = {}): TelegramMessageRecord {
  return {
    id, chat_id: chatId, sender_id: chatId, sender_name: "Собеседник", sender_avatar_id: null, recipient_id: null,
    body: "текст " + id, kind: "text", created_at: "2026-01-01T10:05:00Z", read_at: null, deleted: false, outgoing: false, attachment: null,
    ...fields,
  };
}

const file = (fields: Partial<AttachmentRecord>): AttachmentRecord => ({ id: "f1", filename: "a.bin", mime: "application/octet-stream", size: 3, ...fields });

interface Deferred<T> { promise: Promise<T>; resolve: (value: T) => void; reject: (error: Error) => void }
function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((res, rej) => { resolve = res; reject = rej; });
  return { promise, resolve, reject };
}

/** The server side of the controller: every Telegram call is a spy with a default answer. */
function stubServer({ status = LINKED as TelegramStatusRecord | Error, dialogs = [dialog("1"), dialog("2"), dialog("3")] } = {}) {
  const history = new Map<string, Deferred<{ messages: TelegramMessageRecord[] }>>();
  return {
    status: vi.spyOn(api, "tgStatus").mockImplementation(async () => { if (status instanceof Error) throw status; return status; }),
    dialogs: vi.spyOn(api, "tgDialogs").mockImplementation(async () => ({ dialogs })),
    history: vi.spyOn(api, "tgHistory").mockImplementation((id: string) => {
      const answer = deferred<{ messages: TelegramMessageRecord[] }>();
      history.set(id, answer);
      return answer.promise;
    }),
    answerHistory: async (id: string, messages: TelegramMessageRecord[] | Error) => {
      await act(async () => (messages instanceof Error ? history.get(id)!.reject(messages) : history.get(id)!.resolve({ messages })));
    },
    markRead: vi.spyOn(api, "tgMarkRead").mockResolvedValue({}),
    send: vi.spyOn(api, "tgSend"),
    logout: vi.spyOn(api, "tgLogout").mockResolvedValue({}),
  };
}

async function mount(onError = vi.fn()) {
  const hook = renderHook(({ shown }) => useTelegram(onError, shown), { initialProps: { shown: true } });
  await act(async () => {});
  return hook;
}

async function push(type: "tg_message" | "tg_edited", value: TelegramMessageRecord) {
  await act(async () => {
    for (const handler of [...realtime.handlers]) handler({ type, message: value });
  });
}

/** What waits for the current task to end (a read report after its row is drawn) has run. */
const afterTask = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

/** The user at the window (or away from it). */
function present(is: boolean) {
  vi.spyOn(document, "hasFocus").mockReturnValue(is);
  vi.spyOn(document, "hidden", "get").mockReturnValue(!is);
}

/** The socket opens, goes down and comes back. */
function reconnect() {
  act(() => {
    for (const open of [true, false, true]) for (const listener of [...realtime.statusListeners]) listener(open);
  });
}

beforeEach(() => {
  realtime.handlers.clear();
  realtime.statusListeners.clear();
  present(true);
});
afterEach(() => cleanup());

describe("status and dialog list", () => {
  it("starts from the default status, not ready, until the first answer", async () => {
    const server = stubServer();
    const answer = deferred<TelegramStatusRecord>();
    server.status.mockReturnValue(answer.promise);
    const { result } = await mount();
    expect([result.current.status, result.current.ready, result.current.dialogs]).toEqual([DEFAULT_TG_STATUS, false, []]);
    await act(async () => answer.resolve(LINKED));
    expect([result.current.status, result.current.ready]).toEqual([LINKED, true]);
  });

  it("a failing status request keeps the default status and sets ready, loading no dialogs", async () => {
    const server = stubServer({ status: new Error("Нет связи с сервером") });
    const { result } = await mount();
    expect([result.current.status, result.current.ready]).toEqual([DEFAULT_TG_STATUS, true]);
    expect(server.status).toHaveBeenCalledTimes(1);
    expect(server.dialogs).not.toHaveBeenCalled();
  });

  it("loads the dialogs when the status turns linked, once, and not again while it stays linked", async () => {
    const server = stubServer();
    const { result } = await mount();
    expect(result.current.dialogs.map((d) => d.id)).toEqual(["1", "2", "3"]);
    await act(() => result.current.refreshStatus());
    expect(server.status).toHaveBeenCalledTimes(2);
    expect(server.dialogs).toHaveBeenCalledTimes(1);
  });

  it("a failing dialog request says it failed and keeps what was listed; the next answer clears it", async () => {
    const server = stubServer();
    server.dialogs.mockRejectedValueOnce(new Error("Ошибка сервера (500)"));
    const { result } = await mount();
    expect([result.current.dialogs, result.current.dialogsFailed]).toEqual([[], true]);
    await act(() => result.current.refreshDialogs());
    expect([result.current.dialogs.length, result.current.dialogsFailed]).toEqual([3, false]);
    server.dialogs.mockRejectedValueOnce(new Error("Ошибка сервера (500)"));
    await act(() => result.current.refreshDialogs());
    expect([result.current.dialogs.length, result.current.dialogsFailed]).toEqual([3, true]);
  });

  it("answers that arrive after unlinking, or behind a newer dialog request, are dropped", async () => {
    const server = stubServer();
    const { result } = await mount();
    const late = deferred<{ dialogs: TelegramDialogRecord[] }>();
    const newer = deferred<{ dialogs: TelegramDialogRecord[] }>();
    server.dialogs.mockReturnValueOnce(late.promise).mockReturnValueOnce(newer.promise);
    act(() => void result.current.refreshDialogs());
    act(() => void result.current.refreshDialogs());
    await act(async () => newer.resolve({ dialogs: [dialog("9")] }));
    await act(async () => late.resolve({ dialogs: [dialog("8")] }));
    expect(result.current.dialogs.map((d) => d.id)).toEqual(["9"]);

    const stale = deferred<{ dialogs: TelegramDialogRecord[] }>();
    server.dialogs.mockReturnValueOnce(stale.promise);
    act(() => void result.current.refreshDialogs());
    act(() => result.current.setActiveId("9"));
    await act(() => result.current.unlink());
    await act(async () => stale.resolve({ dialogs: [dialog("7")] }));
    await server.answerHistory("9", [message("9", "1")]);
    expect([result.current.dialogs, result.current.messages, result.current.loading]).toEqual([[], [], false]);
  });

  it("unlinking empties the list and the open chat and restores the default status; a failed unlink changes nothing", async () => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("2"));
    await server.answerHistory("2", [message("2", "7")]);

    server.logout.mockRejectedValueOnce(new Error("Ошибка сервера (502)"));
    await act(() => expect(result.current.unlink()).rejects.toThrow("Ошибка сервера (502)"));
    expect([result.current.status, result.current.activeId, result.current.messages.length, result.current.dialogs.length]).toEqual([LINKED, "2", 1, 3]);

    await act(() => result.current.unlink());
    expect([result.current.status, result.current.activeId, result.current.messages, result.current.dialogs]).toEqual([DEFAULT_TG_STATUS, null, [], []]);
  });
});

describe("opening a chat", () => {
  it.each([
    ["answers", [message("1", "5")], ["5"]],
    ["fails", new Error("Ошибка сервера (500)"), []],
  ])("clears its unread count and marks it read at once, whatever the history %s", async (_name, answer, shown) => {
    const server = stubServer({ dialogs: [dialog("1", { unread: 4 }), dialog("2", { unread: 2 })] });
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    expect(result.current.dialogs.map((d) => d.unread)).toEqual([0, 2]);
    expect(server.markRead).toHaveBeenCalledWith("1");
    expect(server.history).toHaveBeenCalledWith("1");
    expect(result.current.loading).toBe(true);
    await server.answerHistory("1", answer);
    expect([result.current.loading, result.current.messages.map((m) => m.id)]).toEqual([false, shown]);
  });

  it.each([
    ["answers", [message("1", "a1")]],
    ["fails", new Error("Ошибка сервера (500)")],
  ])("switching from A to B shows B only, even when A's history %s last", async (_name, lateA) => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    act(() => result.current.setActiveId("2"));
    await server.answerHistory("2", [message("2", "b1")]);
    await server.answerHistory("1", lateA);
    expect([result.current.activeId, result.current.loading, result.current.messages.map((m) => m.id)]).toEqual(["2", false, ["b1"]]);
  });

  it("a failed history says so in the conversation; its retry, or a click on its row, asks again and keeps what arrived", async () => {
    const server = stubServer({ dialogs: [dialog("1", { unread: 2 })] });
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    await server.answerHistory("1", new Error("Ошибка сервера (500)"));
    expect(result.current.historyFailed).toBe(true);
    expect(result.current.conversation!.failed?.text).toBe("Не удалось загрузить сообщения.");
    await push("tg_message", message("1", "9"));
    await afterTask();
    const reads = server.markRead.mock.calls.length;

    act(() => result.current.conversation!.failed!.retry());
    expect([result.current.loading, result.current.historyFailed, result.current.conversation!.failed]).toEqual([true, false, undefined]);
    await server.answerHistory("1", new Error("Ошибка сервера (500)"));
    act(() => result.current.setActiveId("1"));
    await server.answerHistory("1", [message("1", "8")]);
    expect(server.history).toHaveBeenCalledTimes(3);
    expect([result.current.loading, result.current.historyFailed]).toEqual([false, false]);
    expect(result.current.messages.map((m) => m.id)).toEqual(["8", "9"]);
    // opening the chat reported it read; the retries do not again
    expect(server.markRead).toHaveBeenCalledTimes(reads);
    // a loaded chat is not asked for again by a click on its row
    act(() => result.current.setActiveId("1"));
    expect(server.history).toHaveBeenCalledTimes(3);
  });

  it("a failed history is loaded by the resync after a reconnection", async () => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    await server.answerHistory("1", new Error("Нет связи с сервером"));
    reconnect();
    await server.answerHistory("1", [message("1", "5")]);
    expect([result.current.historyFailed, result.current.messages.map((m) => m.id)]).toEqual([false, ["5"]]);
  });

  it("a late answer for a chat closed meanwhile leaves the empty list alone", async () => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    act(() => result.current.setActiveId(null));
    await server.answerHistory("1", [message("1", "x")]);
    expect([result.current.messages, result.current.loading]).toEqual([[], false]);
  });

  it("messages pushed while the history loads are kept after it, once", async () => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    await push("tg_message", message("1", "12"));
    await push("tg_message", message("1", "13"));
    await server.answerHistory("1", [message("1", "11"), message("1", "12")]);
    expect(result.current.messages.map((m) => m.id)).toEqual(["11", "12", "13"]);
  });
});

describe("realtime messages", () => {
  async function openChat(dialogs: TelegramDialogRecord[]) {
    const server = stubServer({ dialogs });
    const hook = await mount();
    act(() => hook.result.current.setActiveId("1"));
    await server.answerHistory("1", [message("1", "10")]);
    server.markRead.mockClear();
    return { server, result: hook.result, rerender: hook.rerender };
  }

  const photo = file({ id: "tg:2:9", filename: "photo.jpg", mime: "image/jpeg" });
  it.each([
    ["in the open chat: appended, marked read, count kept", message("1", "11", { body: "Привет" }), ["10", "11"], true, [0, 3], "Привет", false],
    ["in another chat: counted", message("2", "11", { body: "Эй" }), ["10"], false, [0, 4], "Эй", false],
    ["own, in another chat: not counted", message("2", "11", { body: "Я тут", outgoing: true }), ["10"], false, [0, 3], "Я тут", true],
    ["only a file: its name", message("2", "11", { body: "", kind: "image", attachment: photo }), ["10"], false, [0, 4], "photo.jpg", false],
    ["no text, no file: empty", message("2", "11", { body: "", kind: "sticker" }), ["10"], false, [0, 4], "", false],
  ] as const)("%s", async (_name, pushed, shown, markedRead, unread, lastText, lastOutgoing) => {
    const { server, result } = await openChat([dialog("1", { unread: 2 }), dialog("2", { unread: 3, last_text: "старое" }), dialog("3")]);
    await push("tg_message", pushed);
    await afterTask();
    expect(result.current.messages.map((m) => m.id)).toEqual(shown);
    expect(server.markRead.mock.calls).toEqual(markedRead ? [["1"]] : []);
    const [one, two, three] = result.current.dialogs;
    expect([one.id, two.id, three.id]).toEqual(["1", "2", "3"]);
    const target = pushed.chat_id === "1" ? one : two;
    expect([one.unread, two.unread]).toEqual(unread);
    expect([target.last_text, target.last_date, target.last_outgoing]).toEqual([lastText, pushed.created_at, lastOutgoing]);
  });

  it("a burst into the open chat is reported read one request at a time", async () => {
    const { server } = await openChat([dialog("1"), dialog("2")]);
    const answer = deferred<unknown>();
    server.markRead.mockReturnValue(answer.promise);
    for (let i = 11; i < 31; i++) await push("tg_message", message("1", String(i)));
    await afterTask();
    expect(server.markRead).toHaveBeenCalledTimes(1);
    await act(async () => answer.resolve({}));
    await afterTask();
    // what came while the first was on its way is covered by one more
    expect(server.markRead.mock.calls).toEqual([["1"], ["1"]]);
  });

  it.each([
    ["behind the own chats", (show: (shown: boolean) => void) => show(false), (show: (shown: boolean) => void) => show(true)],
    ["in a window the user is away from", () => present(false), () => {
      present(true);
      window.dispatchEvent(new Event("focus"));
    }],
  ])("%s a push to the open chat is counted, not read, until the chat shows", async (_name, leave, back) => {
    const { server, result, rerender } = await openChat([dialog("1", { unread: 2 }), dialog("2")]);
    const show = (shown: boolean) => rerender({ shown });
    act(() => leave(show));
    await push("tg_message", message("1", "11"));
    await push("tg_message", message("1", "12"));
    expect(result.current.messages.map((m) => m.id)).toEqual(["10", "11", "12"]);
    expect(result.current.dialogs[0].unread).toBe(2);
    expect(server.markRead).not.toHaveBeenCalled();
    act(() => back(show));
    expect(result.current.dialogs[0].unread).toBe(0);
    expect(server.markRead.mock.calls).toEqual([["1"]]);
  });

  it("a dialog list that counts unread messages in the chat on screen is cleared and marked read", async () => {
    const { server, result } = await openChat([dialog("1"), dialog("2")]);
    server.dialogs.mockResolvedValueOnce({ dialogs: [dialog("1", { unread: 4 }), dialog("2", { unread: 1 })] });
    await act(() => result.current.refreshDialogs());
    expect(result.current.dialogs.map((d) => d.unread)).toEqual([0, 1]);
    expect(server.markRead.mock.calls).toEqual([["1"]]);
  });

  it("after a reconnection the dialogs and the open chat's history come again; the server's version wins, unsent sends stay", async () => {
    const { server, result } = await openChat([dialog("1"), dialog("2")]);
    server.send.mockRejectedValueOnce(new Error("Нет связи с сервером"));
    await act(() => result.current.send("не ушло").catch(() => {}));
    const failed = result.current.messages[1];
    server.dialogs.mockResolvedValueOnce({ dialogs: [dialog("1", { last_text: "пропущено" }), dialog("2")] });
    reconnect();
    await server.answerHistory("1", [message("1", "10", { body: "исправлено" }), message("1", "11", { body: "пропущено" })]);
    expect(result.current.messages.map((m) => [m.id, m.body, !!m.failed])).toEqual([
      ["10", "исправлено", false],
      ["11", "пропущено", false],
      [failed.id, "не ушло", true],
    ]);
    expect(result.current.dialogs[0].last_text).toBe("пропущено");
    expect(server.dialogs).toHaveBeenCalledTimes(2);
  });

  it("after a reconnection a push that came while the history was on its way stays after it", async () => {
    const { server, result } = await openChat([dialog("1"), dialog("2")]);
    reconnect();
    await push("tg_message", message("1", "12"));
    await server.answerHistory("1", [message("1", "10"), message("1", "11")]);
    expect(result.current.messages.map((m) => m.id)).toEqual(["10", "11", "12"]);
  });

  it("a message for a chat not in the list changes nothing in the list", async () => {
    const { result } = await openChat([dialog("1"), dialog("2")]);
    const before = result.current.dialogs;
    await push("tg_message", message("99", "1"));
    expect(result.current.dialogs).toBe(before);
  });

  it.each([
    ["a loaded message is replaced whole", message("1", "10", { body: "исправлено" }), "исправлено"],
    ["an edit of a message not loaded is dropped", message("1", "77", { body: "чужое" }), "текст 10"],
    ["the same message id in another chat is not this chat's message", message("2", "10", { body: "из чата 2" }), "текст 10"],
  ])("tg_edited: %s", async (_name, edit, body) => {
    const { result } = await openChat([dialog("1"), dialog("2", { last_text: "x" })]);
    const dialogs = result.current.dialogs;
    await push("tg_edited", edit);
    expect(result.current.messages.map((m) => [m.id, m.body])).toEqual([["10", body]]);
    expect(result.current.dialogs).toBe(dialogs);
  });

  it("reads the newest open chat, not the one open when it subscribed", async () => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    act(() => result.current.setActiveId("3"));
    await push("tg_message", message("3", "1"));
    await server.answerHistory("3", []);
    expect(result.current.messages.map((m) => m.chat_id)).toEqual(["3"]);
  });

  it("stops listening when discarded", async () => {
    stubServer();
    const { unmount } = await mount();
    expect(realtime.handlers.size).toBe(1);
    unmount();
    expect(realtime.handlers.size).toBe(0);
  });
});

describe("sending", () => {
  async function openChat(id = "1", dialogs = [dialog("1"), dialog("2")]) {
    const server = stubServer({ dialogs });
    const hook = await mount();
    act(() => hook.result.current.setActiveId(id));
    await server.answerHistory(id, []);
    return { server, result: hook.result };
  }
  const stored = (id: string, fields: Partial<TelegramMessageRecord> = {}) =>
    message("1", id, { sender_id: "me", sender_name: "Ева", outgoing: true, ...fields });

  it("with no chat open does nothing", async () => {
    const server = stubServer();
    const { result } = await mount();
    await act(() => result.current.send("привет"));
    expect([server.send.mock.calls, result.current.messages]).toEqual([[], []]);
  });

  it.each([
    ["text", undefined, "text"],
    ["an image", file({ mime: "image/png", duration_ms: 900 }), "image"],
    ["a recording", file({ mime: "audio/webm", duration_ms: 0 }), "voice"],
    ["any other file", file({ mime: "video/mp4", duration_ms: null }), "file"],
  ])("%s: an optimistic entry, then the stored message in its place", async (_name, attachment, kind) => {
    const { server, result } = await openChat();
    const answer = deferred<{ message: TelegramMessageRecord }>();
    server.send.mockReturnValue(answer.promise);
    const body = attachment ? "" : "привет";
    let sent!: Promise<void>;
    act(() => void (sent = result.current.send(body, attachment)));
    const [optimistic] = result.current.messages;
    expect(optimistic).toEqual({
      id: optimistic.id, client_id: optimistic.id, chat_id: "1", sender_id: "me", sender_name: "", sender_avatar_id: null,
      recipient_id: null, body, kind, created_at: optimistic.created_at, read_at: null, deleted: false, outgoing: true,
      attachment: attachment ?? null, pending: true,
    });
    expect(optimistic.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(server.send).toHaveBeenCalledWith("1", body, attachment?.id, kind);
    await act(async () => {
      answer.resolve({ message: stored("501", { body, kind }) });
      await sent;
    });
    expect(result.current.messages).toEqual([{ ...stored("501", { body, kind }), client_id: optimistic.id }]);
  });

  it("an echo of the own send is shown once, whether it comes before or after the answer", async () => {
    const { server, result } = await openChat();
    const first = deferred<{ message: TelegramMessageRecord }>();
    server.send.mockReturnValueOnce(first.promise).mockResolvedValueOnce({ message: stored("602") });
    let sent!: Promise<void>;
    act(() => void (sent = result.current.send("раз")));
    await push("tg_message", stored("601", { body: "раз" }));
    await act(async () => {
      first.resolve({ message: stored("601", { body: "раз" }) });
      await sent;
    });
    await act(() => result.current.send("два"));
    await push("tg_message", stored("602"));
    expect(result.current.messages.map((m) => m.id)).toEqual(["601", "602"]);
  });

  it("a failed send marks the entry failed and rejects; a retry replaces it with a new entry", async () => {
    const { server, result } = await openChat();
    server.send.mockRejectedValueOnce(new Error("Ошибка сервера (502)"));
    await act(() => expect(result.current.send("привет")).rejects.toThrow("Ошибка сервера (502)"));
    const [failed] = result.current.messages;
    expect([failed.pending, failed.failed]).toEqual([false, true]);

    server.send.mockResolvedValueOnce({ message: stored("700", { body: "привет" }) });
    await act(() => result.current.send(failed.body, failed.attachment, failed.id));
    expect(result.current.messages.map((m) => [m.id, m.failed ?? false])).toEqual([["700", false]]);
    expect(result.current.messages[0].client_id).not.toBe(failed.id);
  });

  it("a send bound to the chat where it began goes there, and is not shown in the chat open now", async () => {
    const { server, result } = await openChat();
    act(() => result.current.setActiveId("2"));
    await server.answerHistory("2", []);
    const attachment = file({ mime: "image/png" });
    server.send.mockResolvedValueOnce({ message: stored("900") });
    await act(() => result.current.send("", attachment, undefined, "1"));
    expect(server.send).toHaveBeenCalledWith("1", "", attachment.id, "image");
    expect(result.current.messages).toEqual([]);
  });

  it("a chat id that no JSON number holds exactly fails the send, sending nothing", async () => {
    const fetch = vi.fn();
    vi.stubGlobal("fetch", fetch);
    const { result, server } = await openChat("-100123456789012345", [dialog("-100123456789012345")]);
    server.send.mockRestore();
    await act(() => expect(result.current.send("привет")).rejects.toThrow("Неверный номер чата Telegram"));
    expect(result.current.messages.map((m) => m.failed)).toEqual([true]);
    expect(fetch).not.toHaveBeenCalled();
  });

  it("an answer that comes after the chat was switched is not put into the other chat", async () => {
    const { server, result } = await openChat();
    const answer = deferred<{ message: TelegramMessageRecord }>();
    server.send.mockReturnValue(answer.promise);
    let sent!: Promise<void>;
    act(() => void (sent = result.current.send("привет")));
    act(() => result.current.setActiveId("2"));
    await act(async () => {
      answer.resolve({ message: stored("800") });
      await sent;
    });
    await server.answerHistory("2", []);
    expect(result.current.messages).toEqual([]);
  });
});

describe("the open dialog as a conversation", () => {
  it("is there while the open chat is in the dialog list", async () => {
    const server = stubServer({ dialogs: [dialog("1", { title: "Ева", kind: "group" })] });
    const { result } = await mount();
    expect(result.current.conversation).toBe(null);
    act(() => result.current.setActiveId("1"));
    await server.answerHistory("1", [message("1", "5")]);
    expect(result.current.conversation).toMatchObject({ id: "1", title: "Ева", kindLabel: "группа", loading: false });
    expect(result.current.conversation!.messages.map((m) => m.id)).toEqual(["5"]);
    act(() => result.current.setActiveId("9"));
    expect(result.current.conversation).toBe(null);
  });

  it.each([
    ["the server's reason", new Error("Ошибка сервера (502)"), "Ошибка сервера (502)"],
    ["a failure without a reason", new Error(""), "Не удалось отправить в Telegram"],
  ])("a failed send tells the user %s", async (_name, failure, text) => {
    const onError = vi.fn();
    const server = stubServer();
    const { result } = await mount(onError);
    act(() => result.current.setActiveId("1"));
    await server.answerHistory("1", []);
    server.send.mockRejectedValueOnce(failure);
    await act(async () => result.current.conversation!.sendText("привет"));
    expect(onError.mock.calls).toEqual([[text]]);
    expect(result.current.messages.map((m) => m.failed)).toEqual([true]);
  });

  it("a file goes to the chat whose conversation sent it, though another is open when its upload ends", async () => {
    const server = stubServer();
    const { result } = await mount();
    act(() => result.current.setActiveId("1"));
    await server.answerHistory("1", []);
    const started = result.current.conversation!;
    act(() => result.current.setActiveId("2"));
    await server.answerHistory("2", []);
    const attachment = file({ mime: "image/png" });
    server.send.mockResolvedValueOnce({ message: message("1", "900") });
    await act(async () => started.sendAttachment(attachment, "image"));
    expect(server.send).toHaveBeenCalledWith("1", "", attachment.id, "image");
    expect(result.current.messages).toEqual([]);
  });
});
