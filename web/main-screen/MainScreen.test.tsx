import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetPrefs } from "../foundation/services/prefs";
import { decodeServerMessage, realtime } from "../foundation/services/realtime";
import { ME, friend, message } from "./records.fixture";
import { MainScreen } from "./MainScreen";

const ANSWERS: Record<string, unknown> = {
  "/api/friends": [friend("anna", { display_name: "Анна", online: true })],
  "/api/messages/anna": [],
  "/api/telegram/status": { configured: true, linked: true, awaiting: "", account: { first_name: "Д" } },
  "/api/telegram/dialogs": {
    dialogs: [{ id: "5", title: "Чат", kind: "user", unread: 7, last_text: "", last_date: "2024-01-01T00:00:00Z", last_outgoing: false }],
  },
};

beforeEach(() => {
  resetPrefs();
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) => new Response(JSON.stringify(ANSWERS[new URL(url).pathname] ?? {}), { status: 200 })),
  );
});
afterEach(() => {
  cleanup();
  realtime.handlers.clear();
  vi.restoreAllMocks();
});

const afterTask = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

async function mount() {
  render(<MainScreen me={ME} onMe={vi.fn()} onLogout={vi.fn()} />);
  await screen.findByText("Анна");
  await act(async () => void (await new Promise((r) => setTimeout(r, 0))));
}

// Looked for among the source tabs only: a query by role and name over the whole
// main screen works out the accessible name of every button in it, with jsdom's
// computed styles, which took seconds of the test on a loaded machine.
const sourceTab = (name: RegExp) =>
  within(screen.getByRole("group", { name: "Источник чатов" })).getByRole("button", { name });

describe("main screen", () => {
  it("switches the source and back, keeping the open own chat and emptying the search", async () => {
    await mount();
    fireEvent.click(document.querySelector('[data-friend-id="anna"]')!);
    fireEvent.change(screen.getByLabelText("Поиск людей"), { target: { value: "ан" } });
    const telegramTab = sourceTab(/Telegram/);
    expect(telegramTab.querySelector(".badge")!.textContent).toBe("7");
    fireEvent.click(telegramTab);
    expect(document.querySelector(".sidebar [data-friend-id]")).toBe(null);
    // Ctrl+K has no field to focus here, and only its default is stopped
    const key = new KeyboardEvent("keydown", { key: "k", ctrlKey: true, cancelable: true });
    window.dispatchEvent(key);
    expect(key.defaultPrevented).toBe(true);
    fireEvent.click(sourceTab(/Merovin/));
    expect(document.querySelector('[data-friend-id="anna"]')!.getAttribute("aria-current")).toBe("true");
    expect((screen.getByLabelText("Поиск людей") as HTMLInputElement).value).toBe("");
  });

  it("a chat under an overlay is not on screen: what arrives is reported read once the overlay closes", async () => {
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    await mount();
    fireEvent.click(document.querySelector('[data-friend-id="anna"]')!);
    await afterTask();
    const reports = () => vi.mocked(fetch).mock.calls.filter(([url]) => new URL(String(url)).pathname === "/api/messages/anna/read").length;
    const opened = reports();
    fireEvent.keyDown(window, { key: ",", code: "Comma", ctrlKey: true });
    await screen.findByRole("dialog", { name: "Настройки" });
    const arrival = decodeServerMessage({ type: "message", message: message("m1") })!;
    act(() => realtime.handlers.forEach((handler) => handler(arrival)));
    await afterTask();
    expect(reports()).toBe(opened);
    expect(document.querySelector('[data-friend-id="anna"] .badge')?.textContent).toBe("1");
    fireEvent.keyDown(window, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Настройки" })).toBe(null));
    await afterTask();
    expect(reports()).toBe(opened + 1);
    expect(document.querySelector('[data-friend-id="anna"] .badge')).toBe(null);
  });

  it("keeps a file dropped outside any chat from replacing the page", async () => {
    await mount();
    const drop = new Event("drop", { cancelable: true }) as DragEvent;
    Object.defineProperty(drop, "dataTransfer", { value: { types: ["Files"] } });
    window.dispatchEvent(drop);
    expect(drop.defaultPrevented).toBe(true);
  });
});
