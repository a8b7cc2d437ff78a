import { useEffect, useSyncExternalStore } from "react";
import { applySidebarWidth, clampSidebarWidth, usePrefs } from "../foundation/services/prefs";

function subscribeResize(onChange: () => void): () => void {
  window.addEventListener("resize", onChange);
  return () => window.removeEventListener("resize", onChange);
}

/**
 * The sidebar width the window shows now: the stored choice, clamped to the
 * window. The page's `--sidebar-w` follows every window size for as long as a
 * sidebar lives, whichever sidebar it is and in every layout; the stored
 * choice is kept, so it comes back when the window grows again.
 */
export function useSidebarWidth(): number {
  const { sidebarWidth } = usePrefs();
  // the clamped width, not the window's: a resize that leaves it as it was renders nothing
  const shown = useSyncExternalStore(subscribeResize, () => clampSidebarWidth(sidebarWidth));
  useEffect(() => applySidebarWidth(), [shown]);
  return shown;
}
