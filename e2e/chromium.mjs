// Debian's Chromium through playwright-core, never a downloaded browser, with
// the flags that keep it off the network it does not have here.
import { chromium } from "playwright-core";

// Playwright passes a --disable-features list of its own, and Chromium keeps only
// the last such switch: so this one repeats Playwright's (playwright-core 1.66)
// and adds the omnibox's popups, web pages that every window of the browser
// (one per context) keeps loaded and drawing, hidden: about a fifth of a core
// each, and more than a second of a core to start.
const DISABLED_FEATURES = [
  "AvoidUnnecessaryBeforeUnloadCheckSync",
  "DestroyProfileOnBrowserClose",
  "HttpsUpgrades",
  "HttpsFirstBalancedModeAutoEnable",
  "LensOverlay",
  "MediaRouter",
  "PaintHolding",
  "SuppressFullscreenFromUnfocusedView",
  "ThirdPartyStoragePartitioning",
  "AvoidCorsURLLoaderRestartOnRedirect",
  "TcpPortRandomizationWin",
  "OptimizationHints",
  "NetworkTimeServiceQuerying",
  "AimEnabled",
  "PreconnectToSearch",
  "msForceBrowserSignIn",
  "msEdgeUpdateLaunchServicesPreferredVersion",
  "WebUIOmniboxPopup",
  "WebUIOmniboxAimPopup",
  "WebUIOmniboxFullPopup",
];

const FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  `--disable-features=${DISABLED_FEATURES.join(",")}`,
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
