import { describe, expect, it } from "vitest";
import { friend } from "./records.fixture";
import { judgeKey, type KeyState } from "./shortcuts";

const FRIENDS = [
  friend("vera", { display_name: "Вера" }),
  friend("anna", { display_name: "Анна", online: true }),
  friend("req", { display_name: "Заявка", status: "pending", direction: "incoming", online: true }),
  friend("boris", { display_name: "Борис", online: true }),
];
// cycle order: anna, boris (online), vera

const base: KeyState = {
  friends: FRIENDS,
  activeId: null,
  lightboxOpen: false,
  dialogOpen: false,
  overlayOpen: false,
  narrow: false,
  inShell: false,
};
const key = (
  key: string,
  mods: Partial<{ code: string; ctrlKey: boolean; metaKey: boolean; altKey: boolean; defaultPrevented: boolean }> = {},
) => ({
  key,
  code: "",
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  ...mods,
});

describe("window keys", () => {
  it.each([
    ["Ctrl+K", key("k", { ctrlKey: true }), {}, { kind: "search" }, true],
    ["Cmd+K on another layout", key("л", { metaKey: true, code: "KeyK" }), {}, { kind: "search" }, true],
    ["Ctrl+comma", key(",", { ctrlKey: true }), {}, { kind: "settings" }, true],
    ["Ctrl+comma by its physical key", key("б", { ctrlKey: true, code: "Comma" }), {}, { kind: "settings" }, true],
    // the settings would open under it and go with its Escape
    ["Ctrl+comma over the lightbox", key(",", { ctrlKey: true }), { lightboxOpen: true, dialogOpen: true, overlayOpen: true }, { kind: "none" }, true],
    ["Ctrl+comma over a dialog", key(",", { ctrlKey: true }), { dialogOpen: true, overlayOpen: true }, { kind: "none" }, true],
    // under the call screen, where the keyboard still reaches them
    ["Ctrl+comma during a call", key(",", { ctrlKey: true }), { overlayOpen: true }, { kind: "settings" }, true],
    ["F5 in the shell", key("F5"), { inShell: true }, { kind: "none" }, true],
    ["Ctrl+R in the shell", key("r", { ctrlKey: true, code: "KeyR" }), { inShell: true }, { kind: "none" }, true],
    ["Alt+Down with no chat open", key("ArrowDown", { altKey: true }), {}, { kind: "select", id: "anna" }, true],
    ["Alt+Up with no chat open", key("ArrowUp", { altKey: true }), {}, { kind: "select", id: "anna" }, true],
    ["Alt+Down from the last", key("ArrowDown", { altKey: true }), { activeId: "vera" }, { kind: "select", id: "anna" }, true],
    ["Alt+Up from the first", key("ArrowUp", { altKey: true }), { activeId: "anna" }, { kind: "select", id: "vera" }, true],
    ["Alt+Down from a request's chat", key("ArrowDown", { altKey: true }), { activeId: "req" }, { kind: "select", id: "anna" }, true],
    // taken, so that a dialog under the lightbox stays
    ["Escape with the lightbox", key("Escape"), { lightboxOpen: true, overlayOpen: true, narrow: true, activeId: "anna" }, { kind: "close-lightbox" }, true],
    ["Escape, narrow, chat open", key("Escape"), { narrow: true, activeId: "anna" }, { kind: "close-chat" }, false],
  ])("%s", (_title, event, state, action, preventDefault) => {
    expect(judgeKey(event, { ...base, ...state })).toEqual({ action, preventDefault });
  });

  it.each([
    ["F5 in a plain browser", key("F5"), {}],
    ["Ctrl+R in a plain browser", key("r", { ctrlKey: true, code: "KeyR" }), {}],
    ["Alt+Down without accepted friends", key("ArrowDown", { altKey: true }), { friends: [FRIENDS[2]] }],
    ["Escape in a wide window", key("Escape"), { activeId: "anna" }],
    ["Escape over a dialog", key("Escape"), { narrow: true, activeId: "anna", overlayOpen: true }],
    ["Escape with no chat", key("Escape"), { narrow: true }],
    ["Escape an inner element took, narrow, chat open", key("Escape", { defaultPrevented: true }), { narrow: true, activeId: "anna" }],
    ["Escape an inner element took, lightbox", key("Escape", { defaultPrevented: true }), { lightboxOpen: true }],
    ["K alone", key("k"), {}],
  ])("%s is left alone", (_title, event, state) => {
    expect(judgeKey(event, { ...base, ...state })).toBe(null);
  });
});
