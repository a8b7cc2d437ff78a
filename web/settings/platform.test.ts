import { describe, expect, it } from "vitest";
import { refusedNotificationsHint, systemName } from "./platform";

describe("the system the program runs on", () => {
  it.each([
    // the Windows program's web view
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0", "Windows"],
    // the Linux program's
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/16.0 Safari/605.1.15", "Linux"],
    // browsers
    ["Mozilla/5.0 (Linux; ANDROID 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36", "Android"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15", "macOS"],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148", "iOS"],
    ["Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36", "ChromeOS"],
    ["Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0", "Linux"],
    ["curl/8.0", "—"],
  ])("%s: %s", (agent, name) => {
    expect(systemName(agent)).toBe(name);
  });

  it.each([
    [true, "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Система запретила уведомления — разрешите их для Merovin в настройках Windows."],
    [true, "Mozilla/5.0 (X11; Linux x86_64)", "Система запретила уведомления — разрешите их для Merovin в настройках системы."],
    [false, "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Браузер запретил уведомления — разрешите их для Merovin в настройках браузера."],
  ])("refused notifications, in the program %s on %s: %s", (inShell, agent, hint) => {
    expect(refusedNotificationsHint(inShell, agent)).toBe(hint);
  });
});
