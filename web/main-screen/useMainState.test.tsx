import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetPrefs, setPref } from "../foundation/services/prefs";
import { decodeServerMessage, realtime } from "../foundation/services/realtime";
import type { FriendRecord, MessageRecord } from "../foundation/types";
import { friend, ME, message } from "./records.fixture";
import { useMainState } from "./useMainState";
import { ACK_TIMEOUT_MS } from "./useSending";

vi.mock("../foundation/services/sounds", () => ({ playSound: async () => {} }));

interface Call {
  method: string;
  path: string;
}

/** A fake server: answers by path, composed when asked for; `hold` keeps a path's answers until released. */
function stubServer(answers: Record<string, unknown>) {
  const calls: Call[] = [];
  const held = new Map<string, (() => void)[]>();
  const holding = new Set<string>();
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      const path = new URL(url).pathname;
      calls.push({ method: init.method ?? "GET", path });
      const answer = answers[path];
      if (holding.has(path)) await new Promise<void>((go) => held.set(path, [...(held.get(path) ?? []), go]));
      if (answer instanceof Response) return answer;
      return new Response(JSON.stringify(answer ?? {}), { status: 200 });
    }),
  );
  return {
    calls,
    hold: (path: string) => holding.add(path),
    release: (path: string) => {
      holding.delete(path);
      for (const go of held.get(path) ?? []) go();
      held.delete(path);
    },
  };
}

const FRIENDS: FriendRecord[] = [friend("anna", { online: true, unread: 3 }), friend("boris")];
let socketOpen = true;
let sent: unknown[] = [];

/** A frame as the socket hands it on: decoded, to every handler. */
function push(value: unknown) {
  const message = decodeServerMessage(value);
  act(() => {
    if (message) for (const handler of [...realtime.handlers]) handler(message);
  });
}

/** Frames of one burst, handed on together as the socket does within a screen frame. */
function pushTogether(values: unknown[]) {
  act(() => {
    for (const message of values.map(decodeServerMessage)) {
      if (message) for (const handler of [...realtime.handlers]) handler(message);
    }
  });
}

function reportStatus(open: boolean) {
  for (const listener of [...realtime.statusListeners]) listener(open);
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
  });
}

function present(is: boolean) {
  vi.spyOn(document, "hasFocus").mockReturnValue(is);
  vi.spyOn(document, "hidden", "get").mockReturnValue(!is);
}

async function mount(history: Record<string, MessageRecord[]> = {}) {
  const answers: Record<string, unknown> = { "/api/friends": FRIENDS };
  for (const [peer, list] of Object.entries(history)) answers[`/api/messages/${peer}`] = list;
  const server = stubServer(answers);
  const view = renderHook(({ ownShown }) => useMainState(ME, ownShown), { initialProps: { ownShown: true } });
  await flush();
  return { server, view, state: () => view.result.current };
}

beforeEach(() => {
  resetPrefs();
  present(true);
  socketOpen = true;
  sent = [];
  vi.spyOn(realtime, "send").mockImplementation((m) => {
    if (socketOpen) sent.push(m);
    return socketOpen;
  });
});
afterEach(() => {
  vi.useRealTimers();
  realtime.handlers.clear();
  realtime.statusListeners.clear();
});

const readReports = (calls: Call[]) => calls.filter((c) => c.path.endsWith("/read")).map((c) => c.path);

describe("main screen state", () => {
  it("loads friends, follows the socket status, and lets go of the socket on unmount", async () => {
    const { state, view } = await mount();
    expect(state().friends.map((f) => f.id)).toEqual(["anna", "boris"]);
    expect(state().connected).toBe(false);
    act(() => reportStatus(true));
    expect(state().connected).toBe(true);
    view.unmount();
    expect(realtime.statusListeners.size).toBe(0);
    expect(realtime.handlers.size).toBe(0);
  });

  it("shows a socket that opened before it mounted as connected, without a resync", async () => {
    vi.spyOn(realtime, "isOpen").mockReturnValue(true);
    const { state, server } = await mount();
    expect(state().connected).toBe(true);
    expect(server.calls.filter((c) => c.path === "/api/friends")).toHaveLength(1);
  });

  it("opening a chat clears its unread count, reports it read and merges what arrived while the history loaded", async () => {
    const { server, state } = await mount({ anna: [message("h1"), message("h2")] });
    server.hold("/api/messages/anna");
    act(() => state().setActiveId("anna"));
    expect(state().chat).toEqual({ activeId: "anna", messages: [], loading: true, failed: false });
    expect(state().friends[0].unread).toBe(0);
    push({ type: "message", message: message("n1") });
    push({ type: "message", message: message("h2") });
    server.release("/api/messages/anna");
    await flush();
    expect(state().chat.loading).toBe(false);
    expect(state().chat.messages.map((m) => m.id)).toEqual(["h1", "h2", "n1"]);
    // the opening's report, then one for both arrivals (queued while the first was on its way)
    expect(readReports(server.calls)).toEqual(["/api/messages/anna/read", "/api/messages/anna/read"]);
  });

  it("lists a burst handed on together once each, in order, with each change among it in its place", async () => {
    const { state } = await mount({ anna: [message("h1")] });
    act(() => state().setActiveId("anna"));
    await flush();
    pushTogether([
      { type: "message", message: message("n1") },
      { type: "message", message: message("n2") },
      // a deletion of one not listed yet changes nothing: it comes later as it is
      { type: "message_deleted", id: "n3" },
      { type: "message", message: message("n3") },
      { type: "message", message: message("n1") },
      { type: "message", message: message("n4") },
    ]);
    expect(state().chat.messages.map((m) => [m.id, m.deleted])).toEqual([
      ["h1", false],
      ["n1", false],
      ["n2", false],
      ["n3", false],
      ["n4", false],
    ]);
    // and a chat opened after a burst lists only its own
    act(() => state().setActiveId("boris"));
    pushTogether([{ type: "message", message: message("b1", { sender_id: "boris" }) }]);
    await flush();
    expect(state().chat.messages.map((m) => m.id)).toEqual(["b1"]);
  });

  it("drops the history answer of a chat that is no longer open", async () => {
    const { server, state } = await mount({ anna: [message("old")], boris: [message("b1", { sender_id: "boris" })] });
    server.hold("/api/messages/anna");
    act(() => state().setActiveId("anna"));
    act(() => state().setActiveId("boris"));
    await flush();
    server.release("/api/messages/anna");
    await flush();
    expect(state().chat).toMatchObject({ activeId: "boris", loading: false });
    expect(state().chat.messages.map((m) => m.id)).toEqual(["b1"]);
  });

  it("does not report the open chat read while the user is away, and does once back at the window", async () => {
    const { server, state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    present(false);
    push({ type: "message", message: message("n1") });
    push({ type: "message", message: message("n2") });
    expect(readReports(server.calls)).toHaveLength(1);
    expect(state().chat.messages).toHaveLength(2);
    present(true);
    act(() => void window.dispatchEvent(new Event("focus")));
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(readReports(server.calls)).toHaveLength(2);
  });

  it("behind the Telegram chats the open chat's messages stay unread and unreported until the own chats show", async () => {
    const { server, state, view } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    expect(readReports(server.calls)).toHaveLength(1);
    view.rerender({ ownShown: false });
    push({ type: "message", message: message("n1") });
    push({ type: "message", message: message("n2") });
    await flush();
    expect(state().chat.messages).toHaveLength(2);
    expect(state().friends[0].unread).toBe(2);
    expect(readReports(server.calls)).toHaveLength(1);
    view.rerender({ ownShown: true });
    await flush();
    expect(state().friends[0].unread).toBe(0);
    expect(readReports(server.calls)).toHaveLength(2);
  });

  it("a chat opened out of sight is reported read once it shows", async () => {
    const { server, state, view } = await mount({ anna: [] });
    view.rerender({ ownShown: false });
    act(() => state().setActiveId("anna"));
    await flush();
    expect(readReports(server.calls)).toEqual([]);
    expect(state().friends[0].unread).toBe(3);
    view.rerender({ ownShown: true });
    expect(readReports(server.calls)).toEqual(["/api/messages/anna/read"]);
    expect(state().friends[0].unread).toBe(0);
  });

  it("the server's count for the chat on screen is cleared when a friends list brings it, or once the user is back", async () => {
    const { server, state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    // a reload on screen: the count is cleared (and reported) at once
    push({ type: "friend_removed" });
    await flush();
    expect(state().friends[0].unread).toBe(0);
    expect(readReports(server.calls)).toHaveLength(2);
    // a reload while away keeps the count, until the window has the user again
    present(false);
    push({ type: "friend_removed" });
    await flush();
    expect(state().friends[0].unread).toBe(3);
    present(true);
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(state().friends[0].unread).toBe(0);
    expect(readReports(server.calls)).toHaveLength(3);
  });

  it("sends no read report with read receipts off, yet clears the count locally", async () => {
    setPref("sendReadReceipts", false);
    const { server, state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    push({ type: "message", message: message("n1") });
    await flush();
    expect(readReports(server.calls)).toEqual([]);
    expect(state().friends[0].unread).toBe(0);
  });

  it("sends text with an optimistic entry that its acknowledgement replaces in place", async () => {
    const { state } = await mount({ anna: [message("h1")] });
    act(() => state().setActiveId("anna"));
    await flush();
    act(() => state().sendText("привет"));
    const entry = state().chat.messages[1];
    expect(entry).toMatchObject({ client_id: entry.id, sender_id: "me", recipient_id: "anna", body: "привет", pending: true });
    expect(entry.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(sent).toEqual([{ type: "message", to: "anna", body: "привет", kind: "text", client_id: entry.id }]);
    push({ type: "message_ack", client_id: entry.id, message: message("s1", { sender_id: "me", body: "привет" }) });
    expect(state().chat.messages.map((m) => [m.id, m.client_id, m.pending])).toEqual([
      ["h1", null, undefined],
      ["s1", entry.id, undefined],
    ]);
  });

  it("sends an uploaded attachment with its id and an empty body", async () => {
    const { state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    const att = { id: "f1", filename: "a.png", mime: "image/png", size: 3 };
    act(() => state().sendAttachment(att, "image"));
    const entry = state().chat.messages[0];
    expect(entry).toMatchObject({ kind: "image", body: "", attachment: att, pending: true });
    expect(sent).toEqual([{ type: "message", to: "anna", body: "", kind: "image", attachment_id: "f1", client_id: entry.id }]);
  });

  it("fails at once while the socket is closed, one toast per attempt; a retry goes to the end under its client id", async () => {
    const { state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    socketOpen = false;
    act(() => state().sendText("раз"));
    const att = { id: "f1", filename: "a.txt", mime: "text/plain", size: 3 };
    act(() => state().sendAttachment(att, "file"));
    expect(state().chat.messages.map((m) => [m.pending, m.failed])).toEqual([
      [false, true],
      [false, true],
    ]);
    expect(state().toasts.map((t) => [t.kind, t.text])).toEqual([
      ["error", "Нет связи — сообщение не отправлено"],
      ["error", "Нет связи — файл не отправлен"],
    ]);
    socketOpen = true;
    const [first, second] = state().chat.messages;
    act(() => state().retrySend(first));
    act(() => state().retrySend(second));
    const after = state().chat.messages;
    expect(after.map((m) => [m.body, m.kind, m.pending])).toEqual([
      ["раз", "text", true],
      ["", "file", true],
    ]);
    // the same client id again: a server that stored the first try knows it
    expect(after.map((m) => m.client_id)).toEqual([first.client_id, second.client_id]);
    expect(sent.map((m) => (m as { client_id?: string }).client_id)).toEqual([first.client_id, second.client_id]);
  });

  it("a sent message with no acknowledgement within its bound is failed, and the silent socket is opened anew", async () => {
    const { state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    const reconnect = vi.spyOn(realtime, "reconnect").mockImplementation(() => {});
    vi.useFakeTimers();
    act(() => state().sendText("первое"));
    act(() => state().sendText("второе"));
    const [first] = state().chat.messages;
    push({ type: "message_ack", client_id: first.client_id, message: message("s1", { client_id: first.client_id, sender_id: "me" }) });
    act(() => vi.advanceTimersByTime(ACK_TIMEOUT_MS - 1));
    expect(state().chat.messages.map((m) => [m.body, !!m.pending, !!m.failed])).toEqual([
      [expect.any(String), false, false],
      ["второе", true, false],
    ]);
    act(() => vi.advanceTimersByTime(1));
    expect(state().chat.messages.map((m) => [!!m.pending, !!m.failed])).toEqual([
      [false, false],
      [false, true],
    ]);
    expect(reconnect).toHaveBeenCalledTimes(1);
  });

  it("a send's time-out fails it in its own chat whichever chat is open, and opens the silent socket anew", async () => {
    const { state } = await mount({ anna: [message("h1")], boris: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    const reconnect = vi.spyOn(realtime, "reconnect").mockImplementation(() => {});
    vi.useFakeTimers();
    act(() => state().sendText("без ответа"));
    act(() => state().sendText("с ответом"));
    const [, lost, answered] = state().chat.messages;
    act(() => state().setActiveId("boris"));
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    push({ type: "message_ack", client_id: answered.id, message: message("s2", { client_id: answered.id, sender_id: "me", recipient_id: "anna" }) });
    // back before the time-out: the send still waits, after the history
    act(() => state().setActiveId("anna"));
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(state().chat.messages.map((m) => [m.id, !!m.pending])).toEqual([["h1", false], [lost.id, true]]);
    act(() => state().setActiveId("boris"));
    await act(async () => void (await vi.advanceTimersByTimeAsync(ACK_TIMEOUT_MS)));
    expect(reconnect).toHaveBeenCalledTimes(1);
    act(() => state().setActiveId("anna"));
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(state().chat.messages.map((m) => [m.id, !!m.pending, !!m.failed])).toEqual([["h1", false, false], [lost.id, false, true]]);
  });

  it("sends nothing without an open chat; typing only with its preference on", async () => {
    const { state } = await mount({ anna: [] });
    act(() => state().sendText("никому"));
    act(() => state().sendTyping());
    expect(state().chat.messages).toEqual([]);
    expect(sent).toEqual([]);
    act(() => state().setActiveId("anna"));
    act(() => state().sendTyping());
    setPref("showTyping", false);
    act(() => state().sendTyping());
    expect(sent).toEqual([{ type: "typing", to: "anna" }]);
  });

  it("deletes through the server, a failed entry locally, a pending one not at all", async () => {
    const server = await mount({ anna: [message("s1", { sender_id: "me" })] });
    const { state } = server;
    act(() => state().setActiveId("anna"));
    await flush();
    socketOpen = false;
    act(() => state().sendText("не ушло"));
    socketOpen = true;
    act(() => state().sendText("в пути"));
    const [, failed, pending] = state().chat.messages;
    act(() => state().requestDelete(failed.id));
    act(() => state().requestDelete(pending.id));
    act(() => state().requestDelete("s1"));
    await flush();
    expect(state().chat.messages.map((m) => m.id)).toEqual(["s1", pending.id]);
    expect(server.server.calls.filter((c) => c.method === "DELETE").map((c) => c.path)).toEqual(["/api/messages/id/s1"]);
  });

  it("reports a refused deletion with the server's text or its own", async () => {
    stubServer({
      "/api/friends": [],
      "/api/messages/id/a": new Response(JSON.stringify({ error: "Нельзя" }), { status: 403 }),
      "/api/messages/id/b": new Response("", { status: 500 }),
    });
    const view = renderHook(() => useMainState(ME, true));
    await flush();
    act(() => view.result.current.requestDelete("a"));
    await flush();
    act(() => view.result.current.requestDelete("b"));
    await flush();
    expect(view.result.current.toasts.map((t) => t.text)).toEqual(["Нельзя", "Ошибка сервера (500)"]);
  });

  it("keeps a typing mark 3 s after its last renewal and ends it on a message or going offline", async () => {
    const { state } = await mount();
    vi.useFakeTimers();
    push({ type: "typing", from: "anna" });
    act(() => vi.advanceTimersByTime(2000));
    push({ type: "typing", from: "anna" });
    act(() => vi.advanceTimersByTime(2999));
    expect([...state().typingIds]).toEqual(["anna"]);
    act(() => vi.advanceTimersByTime(1));
    expect([...state().typingIds]).toEqual([]);

    push({ type: "typing", from: "anna" });
    push({ type: "typing", from: "boris" });
    push({ type: "message", message: message("m1") });
    push({ type: "presence", user_id: "boris", online: false });
    expect([...state().typingIds]).toEqual([]);
  });

  it("keeps at most four toasts, dropping the oldest, with ids counting up", async () => {
    const { state } = await mount();
    for (const n of [1, 2, 3, 4, 5]) act(() => state().onNotice(`t${n}`, n === 5));
    expect(state().toasts.map((t) => [t.id, t.text, t.kind])).toEqual([
      [2, "t2", "info"],
      [3, "t3", "info"],
      [4, "t4", "info"],
      [5, "t5", "error"],
    ]);
    act(() => state().dismissToast(3));
    expect(state().toasts.map((t) => t.id)).toEqual([2, 4, 5]);
  });

  it("declining the open chat's friend closes the chat after the server confirms, then reloads", async () => {
    const { server, state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    server.hold("/api/friends/decline");
    let done: Promise<void> | undefined;
    act(() => void (done = state().onDecline("anna")));
    expect(state().chat.activeId).toBe("anna");
    server.release("/api/friends/decline");
    await act(async () => void (await done));
    expect(state().chat.activeId).toBe(null);
    expect(server.calls.filter((c) => c.path === "/api/friends")).toHaveLength(2);
  });

  it("a failed friend operation rejects with the server's text and skips the reload", async () => {
    const server = stubServer({ "/api/friends": [], "/api/friends/request": new Response(JSON.stringify({ error: "Нет такого" }), { status: 404 }) });
    const view = renderHook(() => useMainState(ME, true));
    await flush();
    await expect(view.result.current.onAddFriend("nobody")).rejects.toThrow("Нет такого");
    expect(server.calls.filter((c) => c.path === "/api/friends")).toHaveLength(1);
  });

  it("after a reconnection fetches what the lost socket missed and fails what it never sent", async () => {
    const { server, state } = await mount({ anna: [] });
    act(() => reportStatus(true));
    act(() => state().setActiveId("anna"));
    await flush();
    act(() => state().sendText("потеряно"));
    act(() => reportStatus(false));
    const lost = state().chat.messages[0];
    expect(lost.pending).toBe(true);
    // meanwhile the server stored a message from Anna that could not be pushed
    const history = stubServer({ "/api/friends": FRIENDS, "/api/messages/anna": [message("missed")] });
    act(() => reportStatus(true));
    await flush();
    expect(state().chat.messages.map((m) => [m.id, !!m.failed])).toEqual([
      ["missed", false],
      [lost.id, true],
    ]);
    expect(history.calls.map((c) => c.path)).toEqual(
      expect.arrayContaining(["/api/friends", "/api/messages/anna", "/api/messages/anna/read"]),
    );
    expect(server.calls.filter((c) => c.path === "/api/friends")).toHaveLength(1);
  });

  it("after a reconnection keeps what came while the history was on its way", async () => {
    const { server, state } = await mount({ anna: [message("h1")] });
    act(() => reportStatus(true));
    act(() => state().setActiveId("anna"));
    await flush();
    act(() => reportStatus(false));
    server.hold("/api/messages/anna");
    act(() => reportStatus(true));
    push({ type: "message", message: message("m2") });
    act(() => state().sendText("ответ"));
    const [, , own] = state().chat.messages;
    push({ type: "message_ack", client_id: own.id, message: message("s3", { client_id: own.id, sender_id: "me", recipient_id: "anna" }) });
    server.release("/api/messages/anna");
    await flush();
    expect(state().chat.messages.map((m) => m.id)).toEqual(["h1", "m2", "s3"]);
  });

  it("a pending send the history lacks stays pending when the server caps its pages below what was asked", async () => {
    const { state } = await mount({ anna: [message("h1")] });
    act(() => reportStatus(true));
    act(() => state().setActiveId("anna"));
    await flush();
    act(() => state().sendText("сохранено?"));
    act(() => reportStatus(false));
    // the peer wrote 70 meanwhile; this server never answers more than 60, whatever the limit
    const capped = stubServer({ "/api/friends": FRIENDS, "/api/messages/anna": Array.from({ length: 60 }, (_, i) => message(`p${i + 10}`)) });
    act(() => reportStatus(true));
    await flush();
    const entry = state().chat.messages.find((m) => m.body === "сохранено?");
    expect([entry?.pending, !!entry?.failed]).toEqual([true, false]);
    // a page shorter than asked for says the server gives no more
    expect(capped.calls.filter((c) => c.path === "/api/messages/anna")).toHaveLength(2);
  });

  it.each([
    ["before an arrival keeps its count", 0],
    ["after an arrival counts it once", 1],
  ])("a friends answer composed %s, and the chat on screen is reported read once the user is back", async (_title, known) => {
    const { state } = await mount({ anna: [] });
    act(() => state().setActiveId("anna"));
    await flush();
    present(false);
    push({ type: "message", message: message("b1", { sender_id: "boris" }) });
    // asked for after b1 (which was read elsewhere since); a1 comes while it is on its way
    const answers: Record<string, unknown> = { "/api/friends": [friend("anna", { unread: known }), friend("boris")] };
    const later = stubServer(answers);
    later.hold("/api/friends");
    push({ type: "friend_removed" });
    push({ type: "message", message: message("a1") });
    expect(state().friends.map((f) => f.unread)).toEqual([1, 1]);
    // the next answer, asked for after a1, knows of it
    answers["/api/friends"] = [friend("anna", { unread: 1 }), friend("boris")];
    later.release("/api/friends");
    await flush();
    expect(state().friends.map((f) => f.unread)).toEqual([1, 0]);
    expect(later.calls.filter((c) => c.path === "/api/friends")).toHaveLength(2);
    expect(readReports(later.calls)).toEqual([]);
    present(true);
    act(() => window.dispatchEvent(new Event("focus")));
    await flush();
    expect(state().friends.map((f) => f.unread)).toEqual([0, 0]);
    expect(readReports(later.calls)).toEqual(["/api/messages/anna/read"]);
  });

  it.each([
    ["counts what came meanwhile: it is reported read once", 3, 1],
    ["counts nothing: nothing is reported", 0, 0],
  ])("after a reconnection, a friends answer that %s", async (_name, unread, reports) => {
    const { state } = await mount({ anna: [] });
    act(() => reportStatus(true));
    act(() => state().setActiveId("anna"));
    await flush();
    act(() => reportStatus(false));
    const back = stubServer({ "/api/friends": [friend("anna", { unread }), friend("boris")], "/api/messages/anna": [message("missed")] });
    act(() => reportStatus(true));
    await flush();
    expect(back.calls.filter((c) => c.path === "/api/messages/anna/read")).toHaveLength(reports);
    expect(state().friends.map((f) => f.unread)).toEqual([0, 0]);
  });

  it("sends an attachment to the chat it was started in, after a switch without showing it in the new one", async () => {
    const { state } = await mount({ anna: [], boris: [] });
    act(() => state().setActiveId("boris"));
    const att = { id: "f1", filename: "a.txt", mime: "text/plain", size: 3 };
    act(() => state().sendAttachment(att, "file", "anna"));
    expect(sent).toEqual([expect.objectContaining({ to: "anna", attachment_id: "f1" })]);
    expect(state().chat.messages).toEqual([]);
  });

  it("an attachment that could not go after a switch is a failed entry in its own chat, after its history, with a retry", async () => {
    const { state } = await mount({ anna: [message("s1")], boris: [] });
    act(() => state().setActiveId("boris"));
    await flush();
    socketOpen = false;
    const att = { id: "f1", filename: "a.txt", mime: "text/plain", size: 3 };
    act(() => state().sendAttachment(att, "file", "anna"));
    expect(state().toasts.map((t) => t.text)).toEqual(["Нет связи — файл не отправлен"]);
    expect(state().chat.messages).toEqual([]);

    act(() => state().setActiveId("anna"));
    await flush();
    const [stored, failed] = state().chat.messages;
    expect([stored.id, failed.failed, failed.pending, failed.attachment]).toEqual(["s1", true, false, att]);
    socketOpen = true;
    act(() => state().retrySend(failed));
    expect(sent).toEqual([expect.objectContaining({ to: "anna", kind: "file", attachment_id: "f1" })]);
    // the retry goes again under the client id it was first sent with
    expect(state().chat.messages.map((m) => [m.id, !!m.pending])).toEqual([["s1", false], [failed.id, true]]);
  });
});
