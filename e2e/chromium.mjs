// Debian's Chromium through playwright-core, never a downloaded browser, with
// the flags that keep it off the network it does not have here.
import { chromium } from "playwright-core";

const FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export const CHROMIUM = "/usr/bin/chromium";

export function launchChromium(extraFlags = []) {
  return chromium.launch({ executablePath: CHROMIUM, args: [...FLAGS, ...extraFlags] });
}

/**
 * Waits until the element's animations (with `subtree`, also those of what it
 * holds) have run, however long a loaded machine takes over them; endless ones
 * (a placeholder's shimmer) aside.
 */
export const animationsDone = (locator, { subtree = false } = {}) =>
  locator.evaluate(
    (el, subtree) =>
      Promise.all(
        el
          .getAnimations({ subtree })
          .filter((a) => a.effect?.getComputedTiming().iterations !== Infinity)
          .map((a) => a.finished.catch(() => {})),
      ),
    subtree,
  );
