// A word for the sign-in screen on why the user was signed out (a new server
// address, a session the server no longer knows), which the main screen's
// toasts cannot carry past the sign-out. It stays until the user acts on the
// sign-in screen.
import { useSyncExternalStore } from "react";
import { listenerSet } from "./listeners";

let notice: string | null = null;
const changes = listenerSet();

/** Sets (or with null clears) the text the sign-in screen shows. */
export function leaveSignInNotice(text: string | null): void {
  notice = text;
  changes.notify();
}

export function useSignInNotice(): string | null {
  return useSyncExternalStore(changes.subscribe, () => notice);
}
