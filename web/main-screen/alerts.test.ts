import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MessageRecord } from "../foundation/types";
import { friend, message } from "./records.fixture";

const playSound = vi.fn(async () => {});
const showMainWindow = vi.fn();
vi.mock("../foundation/services/sounds", () => ({ playSound }));
vi.mock("../foundation/services/shell", () => ({ showMainWindow }));
const { alertIncoming, notificationText } = await import("./alerts");
const { resetPrefs, setPref } = await import("../foundation/services/prefs");

/** A stand-in for the platform's Notification that keeps every instance. */
function fakeNotification(permission: string, { throws = false } = {}) {
  const made: FakeNote[] = [];
  class FakeNote {
    static permission = permission;
    onclick: (() => void) | null = null;
    close = vi.fn();
    constructor(
      public title: string,
      public options: NotificationOptions,
    ) {
      if (throws) throw new Error("not allowed");
      made.push(this);
    }
  }
  vi.stubGlobal("Notification", FakeNote);
  return made;
}

const friends = [friend("anna", { display_name: "Анна" })];

function focus(hasFocus: boolean) {
  vi.spyOn(document, "hasFocus").mockReturnValue(hasFocus);
}

beforeEach(() => {
  resetPrefs();
  setPref("desktopNotifications", true);
  playSound.mockClear();
  showMainWindow.mockClear();
});
afterEach(() => resetPrefs());

describe("notification text", () => {
  const att = { id: "f", filename: "отчёт.pdf", mime: "application/pdf", size: 9 };
  it.each([
    [{ kind: "image" }, "Изображение"],
    [{ kind: "voice" }, "Голосовое сообщение"],
    [{ kind: "file", attachment: att }, "отчёт.pdf"],
    [{ kind: "file", attachment: { ...att, filename: "" } }, "Файл"],
    // the sender's controls act in no notification: "exe" stays the end of the name
    [{ kind: "file", attachment: { ...att, filename: "invoice\u2066\u0085\u009b\u202Egnp.exe" } }, "invoice\ufffd\ufffd\ufffd\ufffdgnp.exe"],
    [{ kind: "file", attachment: null }, "Файл"],
    [{ kind: "text", body: "привет" }, "привет"],
    [{ kind: "sticker", body: "🙂" }, "🙂"],
  ] as [Partial<MessageRecord>, string][])("%j gives %s", (fields, text) => {
    expect(notificationText(message("m", fields))).toBe(text);
  });
});

describe("incoming message alerts", () => {
  it.each([
    // open chat, focused window, sound-in-active-chat preference → sound, notification
    [true, true, false, false, false],
    [true, true, true, true, false],
    [true, false, false, true, true],
    [false, true, false, true, true],
  ])("open %s, focused %s, active-chat sound %s: sound %s, notification %s", (open, focused, activeSound, sound, note) => {
    const made = fakeNotification("granted");
    focus(focused);
    setPref("messageSoundInActiveChat", activeSound);
    alertIncoming(message("m1"), open, { friends, onOpen: vi.fn() });
    expect(playSound.mock.calls.length).toBe(sound ? 1 : 0);
    expect(made.length).toBe(note ? 1 : 0);
  });

  it("titles, tags and silences the notification; a click brings the window back and opens the chat", () => {
    const made = fakeNotification("granted");
    focus(false);
    const onOpen = vi.fn();
    const windowFocus = vi.spyOn(window, "focus").mockImplementation(() => {});
    alertIncoming(message("m1", { body: "как дела?" }), false, { friends, onOpen });
    expect(made[0]).toMatchObject({ title: "Анна", options: { body: "как дела?", tag: "anna", silent: true } });
    made[0].onclick!();
    expect(showMainWindow).toHaveBeenCalledTimes(1);
    expect(windowFocus).toHaveBeenCalled();
    expect(onOpen).toHaveBeenCalledWith("anna");
    expect(made[0].close).toHaveBeenCalled();
  });

  it("hides the text with the preview off and names an unknown sender generically; silent follows sounds", () => {
    const made = fakeNotification("granted");
    focus(false);
    setPref("notificationPreview", false);
    setPref("soundsEnabled", false);
    alertIncoming(message("m1", { sender_id: "stranger" }), false, { friends, onOpen: vi.fn() });
    expect(made[0]).toMatchObject({ title: "Новое сообщение", options: { body: "Новое сообщение", tag: "stranger", silent: false } });
  });

  it.each([
    ["notifications are off", "granted", false],
    ["the permission is not granted", "default", true],
    ["the permission is denied", "denied", true],
  ])("shows nothing when %s, but still plays the sound", (_title, permission, enabled) => {
    const made = fakeNotification(permission);
    focus(false);
    setPref("desktopNotifications", enabled);
    alertIncoming(message("m1"), false, { friends, onOpen: vi.fn() });
    expect(made).toEqual([]);
    expect(playSound).toHaveBeenCalledWith("message");
  });

  it("survives a platform without Notification and one that throws", () => {
    focus(false);
    vi.stubGlobal("Notification", undefined);
    expect(() => alertIncoming(message("m1"), false, { friends, onOpen: vi.fn() })).not.toThrow();
    fakeNotification("granted", { throws: true });
    expect(() => alertIncoming(message("m1"), false, { friends, onOpen: vi.fn() })).not.toThrow();
  });
});
