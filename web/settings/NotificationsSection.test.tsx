import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { getPrefs } from "../foundation/services/prefs";
import { NotificationsSection } from "./NotificationsSection";
import { freshPage } from "./page.fixture";
import { useNotifyPermission } from "./useNotifyPermission";

freshPage();

/** A system with notifications whose permission starts at `initial` and whose request answers `answer`. */
function stubNotifications(initial: NotificationPermission, answer: NotificationPermission) {
  const requestPermission = vi.fn(async () => answer);
  vi.stubGlobal("Notification", { permission: initial, requestPermission });
  return requestPermission;
}

function Harness({ onNotice }: { onNotice: (text: string, isError?: boolean) => void }) {
  return <NotificationsSection {...useNotifyPermission(onNotice)} />;
}

const DEFAULT_HINT = "Всплывают, когда окно свёрнуто или не в фокусе.";
// the suite's page is a browser's (jsdom's)
const DENIED_HINT = "Браузер запретил уведомления — разрешите их для Merovin в настройках браузера.";

describe("notification permission", () => {
  it.each([
    ["default", "granted", DEFAULT_HINT, ["Уведомления включены"]],
    ["default", "denied", DEFAULT_HINT, ["Система не выдала разрешение на уведомления", true]],
    ["denied", "denied", DENIED_HINT, ["Система не выдала разрешение на уведомления", true]],
  ] as const)("from %s, answered %s", async (initial, answer, hint, notice) => {
    stubNotifications(initial, answer);
    const onNotice = vi.fn();
    render(<Harness onNotice={onNotice} />);
    expect(screen.getByText(hint)).toBeTruthy();
    expect(screen.queryByRole("switch", { name: "Системные уведомления" })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Разрешить" })));
    expect(onNotice).toHaveBeenCalledWith(...notice);
    if (answer === "granted") {
      expect(screen.getByRole("switch", { name: "Системные уведомления" }).getAttribute("aria-checked")).toBe("true");
      expect(getPrefs().desktopNotifications).toBe(true);
    } else {
      expect(screen.getByRole("button", { name: "Разрешить" })).toBeTruthy();
      expect(getPrefs().desktopNotifications).toBe(false);
    }
  });

  it("without system notifications the button reads Недоступно and cannot be pressed", () => {
    vi.stubGlobal("Notification", undefined);
    render(<Harness onNotice={vi.fn()} />);
    const button = screen.getByRole<HTMLButtonElement>("button", { name: "Недоступно" });
    expect(button.disabled).toBe(true);
  });
});
