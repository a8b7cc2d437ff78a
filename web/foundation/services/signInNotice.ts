// A word for the sign-in screen from a view that signed the user out on
// purpose (a new server address), which the main screen's toasts cannot carry
// past the sign-out. It stays until the user acts on the sign-in screen.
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
