// Whether the user can see the page now, and the moments the user comes back to it.

/** The page is shown (not hidden in the tray or behind another tab) and has the input focus. */
export const userPresent = () => !document.hidden && document.hasFocus();

/** Calls `callback` whenever the window may have the user back (focus, shown again); answers the unsubscription. */
export function onUserBack(callback: () => void): () => void {
  const back = () => callback();
  window.addEventListener("focus", back);
  document.addEventListener("visibilitychange", back);
  return () => {
    window.removeEventListener("focus", back);
    document.removeEventListener("visibilitychange", back);
  };
}
