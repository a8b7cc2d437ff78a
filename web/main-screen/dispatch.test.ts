import { describe, expect, it } from "vitest";
import { acknowledge, appendMessage } from "../conversation/chatMessages";
import { decodeServerMessage } from "../foundation/services/realtime";
import type { FriendRecord, MessageRecord } from "../foundation/types";
import { dispatchRealtime, type DispatchContext } from "./dispatch";
import { bumpUnread } from "./friends";
import { FRIEND_CHAT } from "./messages";
import { friend, message } from "./records.fixture";

const NOW = "2024-03-01T12:00:00.000Z";

/** A context over plain state that records every side effect in order. */
function harness({
  activeId = "anna" as string | null,
  messages = [] as MessageRecord[],
  friends = [] as FriendRecord[],
  shown = true,
} = {}) {
  const state = { messages, friends, effects: [] as string[] };
  const ctx: DispatchContext = {
    meId: "me",
    activeId: () => activeId,
    updateMessages: (change) => (state.messages = change(state.messages)),
    appendArrived: (message) => (state.messages = appendMessage(state.messages, message, FRIEND_CHAT)),
    acknowledged: (clientId, stored) => (state.messages = acknowledge(state.messages, clientId, stored, FRIEND_CHAT)),
    updateFriends: (change) => (state.friends = change(state.friends)),
    countUnread: (id) => (state.friends = bumpUnread(state.friends, id)),
    markTyping: (id) => state.effects.push(`typing ${id}`),
    clearTyping: (id) => state.effects.push(`clear ${id}`),
    onScreen: (id) => shown && id === activeId,
    markSeen: (id) => state.effects.push(`read ${id}`),
    pushToast: (text, kind) => state.effects.push(`toast ${kind} ${text}`),
    reloadFriends: () => state.effects.push("reload"),
    alertIncoming: (m, seen) => state.effects.push(`alert ${m.id} ${seen ? "seen" : "away"}`),
    now: () => NOW,
  };
  // as the socket hands frames on: decoded, and dropped when they do not decode
  const run = (value: unknown) => {
    const decoded = decodeServerMessage(value);
    if (decoded) dispatchRealtime(decoded, ctx);
  };
  return { state, run };
}

const anna = () => friend("anna", { unread: 2, online: true });
const boris = () => friend("boris");

describe("realtime dispatch", () => {
  it("a message for the open chat is appended once and reported read; elsewhere it counts as unread", () => {
    const open = harness({ friends: [anna()] });
    open.run({ type: "message", message: message("m1") });
    open.run({ type: "message", message: message("m1") });
    expect(open.state.messages.map((m) => m.id)).toEqual(["m1"]);
    expect(open.state.friends[0].unread).toBe(2);
    expect(open.state.effects).toEqual(["clear anna", "read anna", "alert m1 seen", "clear anna", "read anna", "alert m1 seen"]);

    // open behind the Telegram chats, or in a window the user is away from
    const unseen = harness({ friends: [anna()], shown: false });
    unseen.run({ type: "message", message: message("m1") });
    expect(unseen.state.messages.map((m) => m.id)).toEqual(["m1"]);
    expect(unseen.state.friends[0].unread).toBe(3);
    expect(unseen.state.effects).toEqual(["clear anna", "alert m1 away"]);

    const away = harness({ activeId: "boris", friends: [anna(), boris()] });
    away.run({ type: "message", message: message("m2") });
    away.run({ type: "message", message: message("m3", { sender_id: "stranger" }) });
    expect(away.state.messages).toEqual([]);
    expect(away.state.friends.map((f) => f.unread)).toEqual([3, 0]);
    expect(away.state.effects).toEqual(["clear anna", "alert m2 away", "clear stranger", "alert m3 away"]);
  });

  it("an acknowledgement replaces its pending entry in place and keeps the client id", () => {
    const pending = message("c1", { client_id: "c1", sender_id: "me", pending: true });
    const { state, run } = harness({ messages: [pending, message("m0")] });
    run({ type: "message_ack", client_id: "c1", message: message("s1", { client_id: "c1", sender_id: "me" }) });
    expect(state.messages.map((m) => [m.id, m.client_id, m.pending])).toEqual([
      ["s1", "c1", undefined],
      ["m0", null, undefined],
    ]);
    const before = state.messages;
    run({ type: "message_ack", client_id: "other", message: message("s2") });
    expect(state.messages).toBe(before);
  });

  // A peer that reuses a client id, or a server whose ids collide, hides nothing.
  it.each([
    [
      "a peer's message under a client id the peer used before is appended",
      [message("m1", { client_id: "k" })],
      { type: "message", message: message("m2", { client_id: "k" }) },
      ["m1", "m2"],
    ],
    [
      "a peer's message under the client id of an own entry is appended",
      [message("c1", { client_id: "c1", sender_id: "me", pending: true })],
      { type: "message", message: message("m2", { client_id: "c1" }) },
      ["c1", "m2"],
    ],
    [
      "an acknowledgement whose stored id is a peer message's id leaves that message",
      [message("m7"), message("c1", { client_id: "c1", sender_id: "me", pending: true })],
      { type: "message_ack", client_id: "c1", message: message("m7", { client_id: "c1", sender_id: "me" }) },
      ["m7", "m7"],
    ],
    [
      "an acknowledgement naming a peer message's id as its client id replaces nothing",
      [message("m7")],
      { type: "message_ack", client_id: "m7", message: message("s1", { client_id: "m7", sender_id: "me" }) },
      ["m7"],
    ],
    [
      "a message addressed to someone else is not shown",
      [],
      { type: "message", message: message("m3", { recipient_id: "boris" }) },
      [],
    ],
  ])("%s", (_title, messages, frame, expected) => {
    const { state, run } = harness({ messages });
    run(frame);
    expect(state.messages.map((m) => m.id)).toEqual(expected);
  });

  it("a numeric acknowledgement client id matches as text", () => {
    const { state, run } = harness({ messages: [message("42", { client_id: "42", pending: true })] });
    run({ type: "message_ack", client_id: 42, message: message("s1") });
    expect(state.messages[0]).toMatchObject({ id: "s1", client_id: "42" });
  });

  it("a deletion blanks the message and keeps its other fields", () => {
    const att = { id: "f", filename: "a.txt", mime: "text/plain", size: 1 };
    const { state, run } = harness({ messages: [message("m1", { kind: "file", attachment: att }), message("m2")] });
    run({ type: "message_deleted", id: "m1" });
    expect(state.messages[0]).toMatchObject({ id: "m1", deleted: true, body: "", kind: "deleted", attachment: null, sender_id: "anna" });
    expect(state.messages[1].deleted).toBe(false);
  });

  it.each([
    ["online", { online: true }, true, []],
    ["offline", { online: false }, false, ["clear boris"]],
    ["without the flag", {}, false, ["clear boris"]],
  ])("presence %s sets the flag and ends a typing mark when offline", (_title, fields, online, effects) => {
    const { state, run } = harness({ friends: [boris()] });
    run({ type: "presence", user_id: "boris", ...fields });
    expect(state.friends[0].online).toBe(online);
    expect(state.friends[0].last_seen).toBe(boris().last_seen);
    expect(state.effects).toEqual(effects);
  });

  it("a profile update writes the user's fields over the entry and keeps its own", () => {
    const { state, run } = harness({ friends: [anna(), boris()] });
    run({ type: "user_updated", user: { id: "anna", username: "anna", display_name: "Анна К.", bio: "новое", avatar_color: "#000" } });
    expect(state.friends[0]).toMatchObject({ display_name: "Анна К.", bio: "новое", unread: 2, online: true, status: "accepted" });
    expect(state.friends[1]).toEqual(boris());
  });

  it("typing marks the sender, its id as text", () => {
    const { state, run } = harness();
    run({ type: "typing", from: 7 });
    expect(state.effects).toEqual(["typing 7"]);
  });

  it.each([
    ["from the open chat's friend", { from: "anna" }, "anna", NOW],
    ["without a reader", {}, "anna", NOW],
    ["from another friend", { from: "boris" }, "anna", null],
    ["with no chat open", { from: "anna" }, null, null],
  ])("read %s", (_title, fields, activeId, readAt) => {
    const own = [
      message("a", { sender_id: "me" }),
      message("b", { sender_id: "me", read_at: "2024-03-01T11:00:00.000Z" }),
      message("c", { sender_id: "me", pending: true }),
      message("d", { sender_id: "me", failed: true }),
      message("e"),
    ];
    const { state, run } = harness({ activeId, messages: own });
    run({ type: "read", ...fields });
    expect(state.messages.map((m) => m.read_at ?? null)).toEqual([
      readAt,
      "2024-03-01T11:00:00.000Z",
      readAt,
      null, // a failed entry never reached the peer
      null,
    ]);
  });

  it.each([
    ["friend_request", { user: { id: "x", display_name: "Вера" } }, ["toast info Заявка в друзья: Вера", "reload"]],
    ["friend_accepted", { user: { id: "x", display_name: "Вера" } }, ["toast success Вера принял(а) заявку", "reload"]],
    ["friend_removed", {}, ["reload"]],
    ["error", { error: "Пустое сообщение" }, ["toast error Пустое сообщение"]],
    ["error", { error: 404 }, ["toast error 404"]],
    ["error", { error: null }, ["toast error Ошибка"]],
    ["error", {}, ["toast error Ошибка"]],
  ])("%s %j", (type, fields, effects) => {
    const { state, run } = harness();
    run({ type, ...fields });
    expect(state.effects).toEqual(effects);
  });

  it.each([
    ["not an object", "message"],
    ["null", null],
    ["no type", { message: message("m1") }],
    ["another subsystem's type", { type: "call_offer", from: "anna" }],
    ["an inherited name", { type: "toString" }],
    ["a message without a record", { type: "message", message: "m1" }],
    ["a message without a sender", { type: "message", message: { id: "m1" } }],
    ["an acknowledgement without a client id", { type: "message_ack", message: message("s1") }],
    ["a deletion without an id", { type: "message_deleted" }],
    ["presence without a user", { type: "presence", online: true }],
    ["a profile update of a list", { type: "user_updated", user: [1] }],
    ["typing from nobody", { type: "typing", from: "" }],
    ["a friend request without a user", { type: "friend_request" }],
  ])("ignores %s", (_title, value) => {
    const start = { messages: [message("c1", { client_id: "c1", pending: true })], friends: [anna()] };
    const { state, run } = harness(start);
    run(value);
    expect(state).toEqual({ ...start, effects: [] });
  });
});
