import { describe, expect, it } from "vitest";
import { appendMessage, applyEdit, mergeHistory } from "../conversation/chatMessages";
import type { AttachmentRecord, TelegramMessageRecord } from "../foundation/types";
import { attachmentKind, resyncedHistory, TELEGRAM_CHAT } from "./updates";

const entry = (id: string, fields: Partial<TelegramMessageRecord> = {}): TelegramMessageRecord => ({
  id, chat_id: "1", sender_id: "me", sender_name: "", recipient_id: null, body: "текст " + id, kind: "text",
  created_at: "2026-01-01T10:00:00Z", read_at: null, deleted: false, outgoing: true, ...fields,
});
const rows = (list: TelegramMessageRecord[]) => list.map((m) => [m.id, m.client_id ?? null, m.body]);

describe("a Telegram chat's list", () => {
  // The server does not know the client's ids: an entry is matched by the client id it keeps from its send.
  it.each([
    ["by id: the newer record replaces it, keeping its client id", [entry("7", { client_id: "c" })], entry("7", { body: "новое" }), [["7", "c", "новое"]]],
    ["by its client id, the newer one's id", [entry("c", { client_id: "c", pending: true })], entry("7", { client_id: "c" }), [["7", "c", "текст 7"]]],
    ["by the listed entry's id, the newer one's client id", [entry("c")], entry("7", { client_id: "c" }), [["7", "c", "текст 7"]]],
    ["a further copy goes", [entry("c", { client_id: "c" }), entry("7")], entry("7", { client_id: "c" }), [["7", "c", "текст 7"]]],
    ["not listed: appended", [entry("5")], entry("7"), [["5", null, "текст 5"], ["7", null, "текст 7"]]],
  ])("a message already listed is one %s", (_title, list, pushed, expected) => {
    expect(rows(appendMessage(list, pushed, TELEGRAM_CHAT))).toEqual(expected);
  });

  it("a history answer takes the copies that arrived while it loaded in place, and what it lacks after it", () => {
    const arrived = [entry("2", { body: "свежее" }), entry("3")];
    expect(rows(mergeHistory([entry("1"), entry("2")], arrived, TELEGRAM_CHAT))).toEqual([
      ["1", null, "текст 1"],
      ["2", null, "свежее"],
      ["3", null, "текст 3"],
    ]);
  });

  // Asked for while 1 to 3 were listed; meanwhile 4 was pushed, the own send c5
  // was stored as 5 and c6 is on its way.
  it.each([
    ["composed before them", ["2", "3"], ["1", "2", "3", "4", "5", "c6"]],
    ["composed after the push", ["2", "3", "4"], ["1", "2", "3", "4", "5", "c6"]],
    ["with the stored send", ["3", "4", "5"], ["1", "2", "3", "4", "5", "c6"]],
    ["that does not reach back to what was listed", ["8", "9"], ["8", "9", "4", "5", "c6"]],
  ])("after a reconnection, a history %s keeps what came while it was on its way", (_title, page, expected) => {
    const requested = [entry("1"), entry("2"), entry("3")];
    const local = [...requested, entry("4"), entry("5", { client_id: "c5" }), entry("c6", { client_id: "c6", pending: true })];
    expect(resyncedHistory(page.map((id) => entry(id)), local, requested).map((m) => m.id)).toEqual(expected);
  });

  it("after a reconnection, a send that was on its way when the history was asked for, and stored since, stays though the history lacks it", () => {
    const requested = [entry("1"), entry("c5", { client_id: "c5", pending: true })];
    const local = [entry("1"), entry("5", { client_id: "c5" })];
    expect(resyncedHistory([entry("1")], local, requested).map((m) => m.id)).toEqual(["1", "5"]);
  });

  it("an edit keeps the client id of the entry it replaces", () => {
    expect(rows(applyEdit([entry("7", { client_id: "c" })], entry("7", { body: "исправлено" })))).toEqual([["7", "c", "исправлено"]]);
  });
});

describe("the kind a file is sent under", () => {
  const file = (mime: string, duration_ms: number | null = null): AttachmentRecord => ({ id: "f", filename: "x", mime, size: 1, duration_ms });
  it.each([
    ["a drawn picture", file("image/png"), "image"],
    ["a picture the page would not draw (an SVG) is a file", file("image/svg+xml"), "file"],
    ["a recording with its length", file("audio/ogg", 3200), "voice"],
    ["anything else", file("text/plain"), "file"],
  ])("%s", (_name, attachment, kind) => {
    expect(attachmentKind(attachment)).toBe(kind);
  });
});
