import { describe, expect, test } from "vitest";
import { asAttachment, asFriend, asMessage, asTelegramDialog, asTelegramStatus, asUser, listOf, shownText } from "./records";

// What a faulty server sends, and what the views are given instead.
describe("a record with a field of the wrong type", () => {
  test.each([
    ["a user whose display name is null shows the user name", asUser, { id: "u1", username: "anna", display_name: null }, { display_name: "anna" }],
    ["a user whose id is a number", asUser, { id: 5, username: "anna" }, { id: "5" }],
    ["an avatar id that is an object is none", asUser, { id: "u1", avatar_id: { x: 1 } }, { avatar_id: null }],
    ["a friend with neither status nor presence", asFriend, { id: "u1", status: 3, online: "yes", unread: "7" }, { status: "accepted", online: false, unread: 0 }],
    ["a friend's unread count below zero", asFriend, { id: "u1", unread: -3 }, { unread: 0 }],
    ["a message body that is null", asMessage, { id: "m", sender_id: "u", body: null }, { body: "" }],
    ["a message body that is an object", asMessage, { id: "m", sender_id: "u", body: { text: "x" } }, { body: "", kind: "text" }],
    ["an attachment without an id is none", asMessage, { id: "m", sender_id: "u", attachment: {} }, { attachment: null }],
    ["an attachment's name and sizes of the wrong type", asAttachment, { id: "f", filename: 7, size: "big", width: -1, duration_ms: "1s" }, { filename: "", size: 0, width: null, duration_ms: null }],
    ["a dialog of an unknown kind is a user's", asTelegramDialog, { id: 12, kind: "bot", title: null }, { id: 12, kind: "user", title: "" }],
    ["a Telegram status with an account that is text", asTelegramStatus, { linked: "yes", account: "me", awaiting: "sms" }, { linked: false, account: null, awaiting: "" }],
  ])("%s", (_title, check: (v: unknown) => object | null, value, expected) => {
    expect(check(value)).toMatchObject(expected);
  });

  test.each([
    ["a message without its sender", asMessage, { id: "m", body: "x" }],
    ["a message that is text", asMessage, "m"],
    ["a user with an empty id", asUser, { id: "", username: "x" }],
    ["a friend that is a list", asFriend, [{ id: "u1" }]],
  ])("%s is left out", (_title, check: (v: unknown) => object | null, value) => {
    expect(check(value)).toBe(null);
  });

  test("a list keeps the entries that check and refuses what is no list", () => {
    const friends = listOf(asFriend);
    expect(friends([{ id: "a" }, null, { name: "x" }, { id: "b" }])?.map((f) => f.id)).toEqual(["a", "b"]);
    expect(friends({ friends: [] })).toBe(null);
  });

  test.each([
    ["Файл слишком большой", "Файл слишком большой"],
    [404, "404"],
    [{ message: "x" }, null],
    [["x"], null],
    [null, null],
  ])("a shown text of %j is %j", (value, text) => expect(shownText(value)).toBe(text));
});
