import { describe, expect, it } from "vitest";
import { acknowledge, appendMessage, mergeHistory } from "../conversation/chatMessages";
import { message } from "./records.fixture";
import { FRIEND_CHAT, optimisticMessage, reconcileHistory } from "./messages";

const ids = (list: { id: string }[]) => list.map((m) => m.id);

describe("message list", () => {
  it.each([
    ["nothing arrived", [], ["h1", "h2"]],
    ["a new message arrived", [message("n1")], ["h1", "h2", "n1"]],
    ["a message the history already holds", [message("h2"), message("n1")], ["h1", "h2", "n1"]],
    // sent while loading: the history has the stored copy under the same client id
    ["an own entry the history holds by client id", [message("c1", { client_id: "c1", pending: true })], ["h1", "h2"]],
    ["an own entry still pending", [message("c9", { client_id: "c9", pending: true })], ["h1", "h2", "c9"]],
  ])("history merged when %s", (_title, arrived, expected) => {
    const history = [message("h1"), message("h2", { client_id: "c1" })];
    expect(ids(mergeHistory(history, arrived, FRIEND_CHAT))).toEqual(expected);
  });

  it("never appends a known id twice", () => {
    const list = [message("m1")];
    expect(appendMessage(list, message("m1"), FRIEND_CHAT)).toBe(list);
  });

  it("an acknowledgement after the stored copy already came leaves one row, in the entry's place", () => {
    const list = [message("c1", { client_id: "c1", pending: true }), message("s1"), message("m2")];
    expect(ids(acknowledge(list, "c1", message("s1"), FRIEND_CHAT))).toEqual(["s1", "m2"]);
  });

  it("builds the optimistic entry with one id for both fields", () => {
    const att = { id: "f1", filename: "a.png", mime: "image/png", size: 3 };
    expect(optimisticMessage("u", "me", "anna", "", "image", att, new Date(Date.UTC(2024, 2, 1, 9, 5, 7, 42)))).toEqual({
      id: "u",
      client_id: "u",
      sender_id: "me",
      recipient_id: "anna",
      body: "",
      kind: "image",
      created_at: "2024-03-01T09:05:07.042Z",
      read_at: null,
      deleted: false,
      attachment: att,
      pending: true,
    });
  });

  it("after a reconnection takes the server's history, fails what it never stored and keeps failed entries", () => {
    const local = [
      message("h1"),
      message("c1", { client_id: "c1", sender_id: "me", pending: true }), // stored, its ack was lost
      message("c2", { client_id: "c2", sender_id: "me", pending: true }), // never reached the server
      message("c3", { client_id: "c3", sender_id: "me", pending: false, failed: true }),
    ];
    const history = [message("h1"), message("s1", { client_id: "c1", sender_id: "me" }), message("h2")];
    expect(reconcileHistory(history, local, local).map((m) => [m.id, !!m.pending, !!m.failed])).toEqual([
      ["h1", false, false],
      ["s1", false, false],
      ["h2", false, false],
      ["c2", false, true],
      ["c3", false, true],
    ]);
  });

  it.each([
    ["holds the message the entry followed", ["h1", "h2", "p1"], false, true],
    ["is the whole conversation", ["p1"], true, true],
    // the peer wrote more than one page meanwhile: the entry may be stored further back
    ["is only the newest page after it", ["p1", "p2"], false, false],
  ])("a pending entry the history lacks is failed only when the history %s", (_title, page, complete, fails) => {
    const local = [message("h1"), message("h2"), message("c1", { client_id: "c1", sender_id: "me", pending: true })];
    const history = page.map((id) => message(id));
    const entry = reconcileHistory(history, local, local, complete).find((m) => m.id === "c1");
    expect([entry?.pending, entry?.failed ?? false]).toEqual([!fails, fails]);
  });

  it.each([
    // the history is the newest page: what was shown before it stays in front, in order
    ["reaches back to what was shown", ["m1", "m2", "m3", "m4"], ["m3", "m4", "m5"], ["m1", "m2", "m3", "m4", "m5"]],
    // more arrived than one page holds: the older rows would hide a gap
    ["does not reach back to what was shown", ["m1", "m2"], ["m3", "m4"], ["m3", "m4"]],
    ["is empty", ["m1"], [], []],
  ])("after a reconnection, when the history %s", (_title, shown, page, expected) => {
    const local = shown.map((id) => message(id));
    expect(ids(reconcileHistory(page.map((id) => message(id)), local, local))).toEqual(expected);
  });

  it("after a reconnection keeps pending an entry sent since the history was asked for", () => {
    const local = [message("h1"), message("c1", { client_id: "c1", sender_id: "me", pending: true })];
    expect(reconcileHistory([message("h1")], local, [message("h1")]).map((m) => [m.id, !!m.pending, !!m.failed])).toEqual([
      ["h1", false, false],
      ["c1", true, false],
    ]);
  });

  // Asked for while m1 and m2 were listed; meanwhile the peer's p3 came, the
  // own s4 was sent and acknowledged, and c5 was sent.
  it.each([
    ["composed before them", ["m1", "m2"], ["m1", "m2", "p3", "s4", "c5"]],
    ["composed between them", ["m1", "m2", "p3"], ["m1", "m2", "p3", "s4", "c5"]],
    ["that does not reach back to what was listed", ["x1", "x2"], ["x1", "x2", "p3", "s4", "c5"]],
    // a stored message listed then that a page reaching back past it lacks is gone from the server
    ["that lacks a message listed then", ["m1"], ["m1", "p3", "s4", "c5"]],
  ])("what came while the history was on its way stays after a history %s", (_title, page, expected) => {
    const requested = [message("m1"), message("m2")];
    const local = [
      ...requested,
      message("p3"),
      message("s4", { client_id: "c4", sender_id: "me" }),
      message("c5", { client_id: "c5", sender_id: "me", pending: true }),
    ];
    const result = reconcileHistory(page.map((id) => message(id)), local, requested);
    expect(ids(result)).toEqual(expected);
    expect(result.find((m) => m.id === "c5")?.pending).toBe(true);
  });

  // Asked for while the own c4 was not stored yet; it was stored as s4 and its acknowledgement came before the page.
  it.each([
    ["pending", ["m1"], ["m1", "s4"]],
    ["failed (retried since)", ["m1"], ["m1", "s4"]],
    ["failed (retried since), before an empty page", [], ["s4"]],
  ])("a send that was %s when the history was asked for stays once stored, though the history lacks it", (state, page, expected) => {
    const unstored = state === "pending" ? { pending: true } : { failed: true };
    const requested = [message("m1"), message("c4", { client_id: "c4", sender_id: "me", ...unstored })];
    const local = [message("m1"), message("s4", { client_id: "c4", sender_id: "me" })];
    expect(ids(reconcileHistory(page.map((id) => message(id)), local, requested))).toEqual(expected);
  });
});
