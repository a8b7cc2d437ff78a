// The system the program runs on, as its web view's user agent names it: the
// Windows program's web view says Windows, the Linux program's (WebKitGTK)
// Linux, and a browser its own system. The user agent is the one source that
// is there in all three; the shell's bridge is absent in a browser.

const SYSTEMS: [RegExp, string][] = [
  // before Linux: an Android agent names Linux too
  [/android/i, "Android"],
  [/iphone|ipad|ipod/i, "iOS"],
  [/windows/i, "Windows"],
  [/cros/i, "ChromeOS"],
  [/mac os x|macintosh/i, "macOS"],
  [/linux|x11/i, "Linux"],
];

/** The system's name, or "—" for an agent that names none we know. */
export function systemName(userAgent: string): string {
  return SYSTEMS.find(([pattern]) => pattern.test(userAgent))?.[1] ?? "—";
}

/** Where the user can allow refused notifications again: the program's system, or the browser. */
export function refusedNotificationsHint(inShell: boolean, userAgent: string): string {
  if (!inShell) return "Браузер запретил уведомления — разрешите их для Merovin в настройках браузера.";
  const place = systemName(userAgent) === "Windows" ? "Windows" : "системы";
  return `Система запретила уведомления — разрешите их для Merovin в настройках ${place}.`;
}
