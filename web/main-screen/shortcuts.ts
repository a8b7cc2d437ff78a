// The window-wide keys, judged against the state of the moment: the first
// rule that matches ends the handling.
import type { FriendRecord } from "../foundation/types";
import { chatCycleOrder } from "./friends";

export interface KeyState {
  friends: FriendRecord[];
  activeId: string | null;
  lightboxOpen: boolean;
  /** The settings, the profile card or the lightbox cover the window. */
  dialogOpen: boolean;
  /** A dialog, the lightbox or the call screen covers the window. */
  overlayOpen: boolean;
  narrow: boolean;
  /** The shell's object is present (any user agent): the page must not reload from the keyboard. */
  inShell: boolean;
}

export type KeyAction =
  | { kind: "search" }
  | { kind: "settings" }
  | { kind: "none" }
  | { kind: "select"; id: string }
  | { kind: "close-lightbox" }
  | { kind: "close-chat" };

interface KeyDecision {
  action: KeyAction;
  preventDefault: boolean;
}

type Key = Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "metaKey" | "altKey"> & { defaultPrevented?: boolean };

const is = (e: Key, code: string, char: string) => e.code === code || e.key.toLowerCase() === char;

export function judgeKey(e: Key, s: KeyState): KeyDecision | null {
  const mod = e.ctrlKey || e.metaKey;
  if (mod && is(e, "KeyK", "k")) return { action: { kind: "search" }, preventDefault: true };
  // The settings would open under the dialog or the lightbox, and go with its Escape. Under
  // the call screen they open as before, and the keyboard reaches them there.
  if (mod && is(e, "Comma", ",")) return { action: { kind: s.dialogOpen ? "none" : "settings" }, preventDefault: true };
  if (s.inShell && ((mod && e.code === "KeyR") || e.key === "F5")) return { action: { kind: "none" }, preventDefault: true };
  if (e.altKey && (e.key === "ArrowDown" || e.key === "ArrowUp")) {
    const order = chatCycleOrder(s.friends);
    if (order.length === 0) return null;
    const n = order.length;
    const i = order.findIndex((f) => f.id === s.activeId);
    const next = i < 0 ? 0 : e.key === "ArrowDown" ? (i + 1) % n : (i - 1 + n) % n;
    return { action: { kind: "select", id: order[next].id }, preventDefault: true };
  }
  // An Escape that an inner element already took (the emoji panel, a menu, a recording) is not taken again.
  if (e.key === "Escape" && !e.defaultPrevented) {
    // taken, so that a dialog under the lightbox stays open
    if (s.lightboxOpen) return { action: { kind: "close-lightbox" }, preventDefault: true };
    if (!s.overlayOpen && s.narrow && s.activeId !== null) return { action: { kind: "close-chat" }, preventDefault: false };
  }
  return null;
}
