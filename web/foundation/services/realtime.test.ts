import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import NodeWebSocket from "ws";
import { controlClient } from "../../../test-server/control-client.mjs";
import { spawnServer, type SpawnedServer } from "../../../test-server/harness.mjs";
import { render } from "@testing-library/react";
import { createElement, useEffect, useState } from "react";
import { UNDRAWN_FLUSH_MS } from "./frameQueue";
import { decodeServerMessage, RealtimeSocket, type ServerMessage } from "./realtime";
import { setServerUrl } from "./server";

// A socket whose life the test drives: open(), receive(), remoteClose().
class FakeSocket {
  static all: FakeSocket[] = [];
  static refuse = false;
  readyState = 0;
  sent: unknown[] = [];
  closeCalls = 0;
  onopen: (() => void) | null = null;
  onmessage: ((e: { data: unknown }) => void) | null = null;
  onclose: (() => void) | null = null;
  onerror: (() => void) | null = null;
  constructor(readonly url: string) {
    if (FakeSocket.refuse) throw new SyntaxError(`cannot open ${url}`);
    FakeSocket.all.push(this);
  }
  send(text: string) {
    this.sent.push(JSON.parse(text));
  }
  close() {
    this.closeCalls += 1;
    this.readyState = 2;
  }
  open() {
    this.readyState = 1;
    this.onopen?.();
  }
  receive(data: unknown) {
    this.onmessage?.({ data });
  }
  remoteClose() {
    this.readyState = 3;
    this.onclose?.();
  }
}

const latest = () => FakeSocket.all[FakeSocket.all.length - 1];

describe("realtime socket (driven)", () => {
  let rt: RealtimeSocket;
  let status: boolean[];

  beforeEach(() => {
    vi.useFakeTimers();
    FakeSocket.all = [];
    FakeSocket.refuse = false;
    vi.stubGlobal("WebSocket", FakeSocket);
    setServerUrl("https://chat.example:8443");
    rt = new RealtimeSocket();
    status = [];
    rt.onStatus((open) => status.push(open));
  });
  afterEach(() => {
    rt.disconnect();
    vi.useRealTimers();
  });

  /** Lets every opened socket fail at once and answers the delays between attempts. */
  function outage(attempts: number): number[] {
    const delays: number[] = [];
    for (let i = 0; i < attempts; i++) {
      const before = FakeSocket.all.length;
      latest().remoteClose();
      const start = Date.now();
      vi.advanceTimersToNextTimer();
      expect(FakeSocket.all.length).toBe(before + 1);
      delays.push(Date.now() - start);
    }
    return delays;
  }

  test("the token stands percent-encoded in the address", () => {
    rt.connect("a b&c/=");
    expect(latest().url).toBe("wss://chat.example:8443/ws?token=a%20b%26c%2F%3D");
  });

  test("back-off: 1, 2, 4, 8, then 15 s for ever; one successful opening starts again at 1 s", () => {
    rt.connect("t");
    expect(outage(7)).toEqual([1000, 2000, 4000, 8000, 15000, 15000, 15000]);
    expect(status).toEqual([false, false, false, false, false, false, false]);
    latest().open();
    expect(status.at(-1)).toBe(true);
    expect(outage(2)).toEqual([1000, 2000]);
  });

  test("only a connection that closes before it opened is told as failed, each attempt once", () => {
    const failed = vi.fn();
    rt.onConnectFailed(failed);
    rt.connect("t");
    latest().open();
    latest().remoteClose();
    vi.advanceTimersToNextTimer();
    expect(failed).not.toHaveBeenCalled();
    outage(2);
    expect(failed).toHaveBeenCalledTimes(2);
    rt.disconnect();
    latest().remoteClose();
    expect(failed).toHaveBeenCalledTimes(2);
  });

  test("a socket that cannot even be created counts as a close and is retried", () => {
    FakeSocket.refuse = true;
    rt.connect("t");
    expect(status).toEqual([false]);
    FakeSocket.refuse = false;
    vi.advanceTimersByTime(999);
    expect(FakeSocket.all).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(FakeSocket.all).toHaveLength(1);
  });

  test("an error closes the socket, and its close arms the retry", () => {
    rt.connect("t");
    latest().onerror?.();
    expect(latest().closeCalls).toBe(1);
    latest().remoteClose();
    vi.advanceTimersByTime(1000);
    expect(FakeSocket.all).toHaveLength(2);
  });

  test("a ping every 25 s while open, whatever else is sent", () => {
    rt.connect("t");
    const ws = latest();
    ws.open();
    vi.advanceTimersByTime(10_000);
    expect(rt.send({ type: "typing", to: "u2" })).toBe(true);
    vi.advanceTimersByTime(14_999);
    expect(ws.sent).toEqual([{ type: "typing", to: "u2" }]);
    vi.advanceTimersByTime(1);
    vi.advanceTimersByTime(25_000);
    expect(ws.sent).toEqual([{ type: "typing", to: "u2" }, { type: "ping" }, { type: "ping" }]);
    ws.remoteClose();
    vi.advanceTimersByTime(60_000);
    expect(ws.sent).toHaveLength(3);
  });

  test("send while connecting is refused, and the message never goes out later", () => {
    rt.connect("t");
    expect(rt.send({ type: "typing", to: "u2" })).toBe(false);
    latest().open();
    expect(latest().sent).toEqual([]);
    expect(rt.send({ type: "typing", to: "u2" })).toBe(true);
  });

  test("frames reach every handler once, in order; bad frames reach none and break nothing", () => {
    const seen: string[] = [];
    const first = (m: ServerMessage) => seen.push("first:" + m.type);
    const faulty = () => {
      throw new Error("handler bug");
    };
    const last = (m: ServerMessage) => seen.push("last:" + m.type);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    rt.on(first);
    rt.on(first);
    rt.on(faulty);
    const remove = rt.on(last);
    rt.connect("t");
    const ws = latest();
    ws.open();

    ws.receive("not json");
    ws.receive(new ArrayBuffer(2));
    ws.receive('{"type":"read"}');
    vi.advanceTimersToNextFrame();
    remove();
    ws.receive('{"type":"typing","from":"u2"}');
    ws.receive("7");
    ws.receive('{"type":"typing"}');
    ws.receive('{"type":"nonsense"}');
    vi.advanceTimersToNextFrame();

    expect(seen).toEqual(["first:read", "last:read", "first:typing"]);
    expect(logged).toHaveBeenCalledTimes(2);
    expect(rt.send({ type: "ping" })).toBe(true);
  });

  test("a frame alone is handed on at once; what follows it within the frame goes on with the next, in one render", () => {
    let renders = 0;
    function Received() {
      const [types, setTypes] = useState<string[]>([]);
      renders += 1;
      useEffect(() => rt.on((m) => setTypes((list) => [...list, m.type])), []);
      return createElement("p", null, types.join(" "));
    }
    const { container } = render(createElement(Received));
    rt.connect("t");
    const ws = latest();
    ws.open();
    renders = 0;

    ws.receive('{"type":"typing","from":"u2"}');
    expect([container.textContent, renders]).toEqual(["typing", 1]);
    for (const type of ["read", "friend_removed", "read"]) ws.receive(JSON.stringify({ type }));
    expect([container.textContent, renders]).toEqual(["typing", 1]);
    vi.advanceTimersToNextFrame();
    expect([container.textContent, renders]).toEqual(["typing read friend_removed read", 2]);
    // a quiet frame later, the next goes on at once again
    vi.advanceTimersToNextFrame();
    ws.receive('{"type":"read"}');
    expect([container.textContent, renders]).toEqual(["typing read friend_removed read read", 3]);
  });

  test("a call's signalling goes on at once, within a frame too, after what waited before it", () => {
    const seen: string[] = [];
    rt.on((m) => seen.push(m.type));
    rt.connect("t");
    latest().open();
    vi.spyOn(window, "requestAnimationFrame").mockReturnValue(1);
    for (const frame of [
      { type: "call_answer", from: "u2", sdp: { type: "answer", sdp: "a" } },
      { type: "read" },
      { type: "call_ice", from: "u2", candidate: { candidate: "c1" } },
      { type: "call_ice", from: "u2", candidate: { candidate: "c2" } },
    ]) {
      latest().receive(JSON.stringify(frame));
    }
    expect(seen).toEqual(["call_answer", "read", "call_ice", "call_ice"]);
    latest().receive('{"type":"friend_removed"}');
    expect(seen).toHaveLength(4);
  });

  test("a view that draws no frames still gets what waits, after a tenth of a second", () => {
    const seen: string[] = [];
    rt.on((m) => seen.push(m.type));
    rt.connect("t");
    latest().open();
    vi.spyOn(window, "requestAnimationFrame").mockReturnValue(1);
    latest().receive('{"type":"read"}');
    latest().receive('{"type":"friend_removed"}');
    vi.advanceTimersByTime(UNDRAWN_FLUSH_MS - 1);
    expect(seen).toEqual(["read"]);
    vi.advanceTimersByTime(1);
    expect(seen).toEqual(["read", "friend_removed"]);
  });

  test("frames received before a close reach the handlers before the close is told; after disconnect, none", () => {
    const heard: string[] = [];
    rt.on((m) => heard.push(m.type));
    rt.onStatus((open) => heard.push(open ? "open" : "closed"));
    rt.connect("t");
    latest().open();
    latest().receive('{"type":"read"}');
    latest().receive('{"type":"typing","from":"u2"}');
    latest().remoteClose();
    expect(heard).toEqual(["open", "read", "typing", "closed"]);

    vi.advanceTimersByTime(1_000);
    latest().open();
    latest().receive('{"type":"read"}');
    latest().receive('{"type":"friend_removed"}');
    rt.disconnect();
    vi.advanceTimersByTime(1_000);
    expect(heard).toEqual(["open", "read", "typing", "closed", "open", "read"]);
  });

  test("every status listener hears each change, until it is removed", () => {
    const other: boolean[] = [];
    const remove = rt.onStatus((open) => other.push(open));
    rt.connect("t");
    latest().open();
    remove();
    latest().remoteClose();
    expect([status, other]).toEqual([[true, false], [true]]);
  });

  test("disconnect while a retry waits cancels it for good", () => {
    rt.connect("t");
    latest().remoteClose();
    rt.disconnect();
    vi.advanceTimersByTime(120_000);
    expect(FakeSocket.all).toHaveLength(1);
  });

  test("disconnect while open closes; that close reports false and arms nothing", () => {
    rt.connect("t");
    const ws = latest();
    ws.open();
    rt.disconnect();
    expect(ws.closeCalls).toBe(1);
    expect(rt.send({ type: "ping" })).toBe(false);
    ws.remoteClose();
    expect(status).toEqual([true, false]);
    vi.advanceTimersByTime(120_000);
    expect(FakeSocket.all).toHaveLength(1);
    expect(ws.sent).toEqual([]);
  });

  test("connect replaces an existing socket; the old one's late events change nothing", () => {
    const seen: unknown[] = [];
    rt.on((m) => seen.push(m.type));
    rt.connect("t1");
    const old = latest();
    old.open();
    rt.connect("t2");
    const current = latest();
    expect(old.closeCalls).toBe(1);
    expect(current).not.toBe(old);
    current.open();
    status = [];

    old.receive('{"type":"read"}');
    old.remoteClose();
    expect(status).toEqual([]);
    expect(seen).toEqual([]);
    vi.advanceTimersByTime(25_000);
    expect(current.sent).toEqual([{ type: "ping" }]);
    vi.advanceTimersByTime(60_000);
    expect(FakeSocket.all).toHaveLength(2);
  });

  test("a close of a disconnected socket that arrives after a new connect reports nothing", () => {
    rt.connect("t1");
    const old = latest();
    old.open();
    rt.disconnect();
    rt.connect("t2");
    status = [];
    old.remoteClose();
    expect(status).toEqual([]);
    latest().open();
    expect(status).toEqual([true]);
    expect(FakeSocket.all).toHaveLength(2);
  });

  test("connect while a retry waits opens at once and cancels the wait", () => {
    rt.connect("t");
    latest().remoteClose();
    rt.connect("t");
    expect(FakeSocket.all).toHaveLength(2);
    vi.advanceTimersByTime(60_000);
    expect(FakeSocket.all).toHaveLength(2);
  });
});

describe("decoding a received value", () => {
  const tg = { id: 12, chat_id: -5, body: "привет" };
  const stored = {
    id: "7",
    client_id: null,
    sender_id: "3",
    recipient_id: "",
    body: "",
    kind: "text",
    created_at: "",
    read_at: null,
    deleted: false,
    attachment: null,
  };
  test.each([
    ["ids as text", { type: "message", message: { id: 7, sender_id: 3, body: "" } }, { type: "message", message: stored }],
    [
      "a body that is no text as the empty text, and an attachment without its id as none",
      { type: "message", message: { id: 7, sender_id: "3", body: { b: 1 }, attachment: {}, kind: 5, deleted: "yes" } },
      { type: "message", message: stored },
    ],
    [
      "an acknowledgement's stored message with a body of null",
      { type: "message_ack", client_id: "c1", message: { id: "7", sender_id: "3", body: null, client_id: "c1" } },
      { type: "message_ack", client_id: "c1", message: { ...stored, client_id: "c1" } },
    ],
    [
      "of a profile change only the fields of their type",
      { type: "user_updated", user: { id: "u2", display_name: 42, bio: "о себе", avatar_id: {} } },
      { type: "user_updated", user: { id: "u2", bio: "о себе" } },
    ],
    ["an error's text that is an object as none", { type: "error", error: { text: "x" } }, { type: "error", error: undefined }],
    ["a presence without its flag as offline", { type: "presence", user_id: "u2" }, { type: "presence", user_id: "u2", online: false }],
    ["a read mark's reader as text", { type: "read", from: 7 }, { type: "read", from: "7" }],
    ["an error's text", { type: "error", error: 404 }, { type: "error", error: "404" }],
    ["an error without one", { type: "error", error: null }, { type: "error", error: undefined }],
    [
      "a Telegram message with its ids as the bridge sent them",
      { type: "tg_edited", message: tg },
      {
        type: "tg_edited",
        message: { ...stored, client_id: undefined, id: 12, chat_id: -5, sender_id: "", sender_name: "", sender_avatar_id: null, recipient_id: null, body: "привет", outgoing: false },
      },
    ],
    [
      "an offer whose description is no object, for a busy callee to refuse",
      { type: "call_offer", from: "u2", sdp: "x", video: 1 },
      { type: "call_offer", from: "u2", sdp: undefined, video: true },
    ],
    [
      "of a call's media only the flags that are booleans, and its sender as text",
      { type: "call_media", from: 5, camera: "yes", screen: false, muted: true },
      { type: "call_media", from: "5", screen: false, muted: true },
    ],
  ])("takes %s", (_title, value, decoded) => {
    expect(decodeServerMessage(value)).toEqual(decoded);
  });

  test.each([
    ["a value that is no object", [7]],
    ["a type the client does not take", { type: "nonsense" }],
    ["an inherited name", { type: "toString" }],
    ["a Telegram message without its chat", { type: "tg_message", message: { id: "1" } }],
    ["a Telegram message that is text", { type: "tg_edited", message: "1" }],
    ["an offer without its sender", { type: "call_offer", sdp: { type: "offer", sdp: "o" } }],
    ["an ICE message without a candidate", { type: "call_ice", from: "u2" }],
    // taken without a sender, it would count as the current peer's
    ["a call message whose sender is no id", { type: "call_end", from: { id: "u2" } }],
    ["a presence whose flag is no boolean", { type: "presence", user_id: "u2", online: "false" }],
    ["a message without its sender", { type: "message", message: { id: "7", body: "x" } }],
    ["a profile change without the user's id", { type: "user_updated", user: { display_name: "Мэл" } }],
  ])("drops %s", (_title, value) => {
    expect(decodeServerMessage(value)).toBe(null);
  });
});

describe("realtime socket against the test server", () => {
  let server: SpawnedServer;
  beforeAll(async () => {
    server = await spawnServer();
  });
  afterAll(() => server?.stop());
  // jsdom's own WebSocket mixes event classes of two realms under Vitest; the ws
  // package is a complete client with the same interface.
  beforeEach(() => {
    vi.stubGlobal("WebSocket", NodeWebSocket);
  });

  test("opens with the token, receives pushes, sends, and reconnects after a drop", async () => {
    const control = controlClient(server.url);
    const anna = await control.createUser("anna");
    const boris = await control.createUser("boris");
    await control.befriend("anna", "boris");
    setServerUrl(server.url);
    const rt = new RealtimeSocket();
    const status: boolean[] = [];
    const received: ServerMessage[] = [];
    rt.onStatus((open) => status.push(open));
    rt.on((m) => received.push(m));
    try {
      rt.connect(anna.token);
      await vi.waitFor(() => expect(status).toEqual([true]));

      await control.push("anna", { type: "error", error: "Проверка" });
      await vi.waitFor(() => expect(received).toContainEqual({ type: "error", error: "Проверка" }));

      expect(rt.send({ type: "message", to: boris.user.id, body: "Привет", kind: "text", client_id: "c1" })).toBe(true);
      await vi.waitFor(() => expect(received.find((m) => m.type === "message_ack")).toMatchObject({ client_id: "c1" }));

      await control.drop("anna");
      await vi.waitFor(() => expect(status).toEqual([true, false, true]), { timeout: 5000 });
      await vi.waitFor(async () => expect(await control.sockets("anna")).toBe(1));
    } finally {
      rt.disconnect();
    }
    await vi.waitFor(() => expect(status).toEqual([true, false, true, false]));
    // the server learns of the close a moment after the page does
    await vi.waitFor(async () => expect(await control.sockets("anna")).toBe(0));
  });
});
