import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DESKTOP_AGENT, setPage } from "../foundation/services/shell.fixture";

afterEach(cleanup);

describe("shortcut list", () => {
  it.each([
    [DESKTOP_AGENT, "Ctrl"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15", "⌘"],
  ])("on %s the command key reads %s", async (agent, mod) => {
    setPage(undefined, agent);
    const { ShortcutsSection } = await import("./ShortcutsSection");
    const { container } = render(<ShortcutsSection />);
    const rows = [...container.querySelectorAll(".keys-row")].map((row) => [
      row.firstElementChild!.textContent,
      [...row.querySelectorAll(".keys-combo kbd")].map((k) => k.textContent).join(" "),
    ]);
    expect(rows).toEqual([
      ["Перейти к поиску", mod + " K"],
      ["Предыдущий чат", "Alt ↑"],
      ["Следующий чат", "Alt ↓"],
      ["Открыть настройки", mod + " ,"],
      ["Отправить сообщение", "Enter"],
      ["Перенос строки", "Shift Enter"],
      ["Закрыть окно или вернуться к списку", "Esc"],
    ]);
  });
});
