import { act, cleanup, fireEvent, render, renderHook, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeBridge, Rejection, setPage } from "../foundation/services/shell.fixture";
import type { TelegramStatusRecord } from "../foundation/types";
import type { SettingsScreenProps } from "./SettingsScreen";
import { ME } from "./page.fixture";

const TG: TelegramStatusRecord = { configured: true, linked: false, awaiting: "", account: null };

async function mount(overrides: Partial<SettingsScreenProps> = {}) {
  const { SettingsScreen } = await import("./SettingsScreen");
  const props: SettingsScreenProps = {
    me: ME,
    onMe: vi.fn(),
    onClose: vi.fn(),
    onLogout: vi.fn(),
    onNotice: vi.fn(),
    tgStatus: TG,
    tgChats: 0,
    onTgLinked: vi.fn(),
    onTgUnlink: vi.fn(async () => {}),
    ...overrides,
  };
  const view = render(<SettingsScreen {...props} />);
  await act(async () => {}); // the answers asked for at opening
  return { ...view, props };
}

const nav = () => document.querySelector(".settings-nav")!;
const open = (label: string) => fireEvent.click(within(nav() as HTMLElement).getByRole("button", { name: label }));
const paneTitle = () => document.querySelector(".settings-pane h2")!.textContent;

// The first load compiles the whole dialog; every test after it reloads it from the cache.
beforeAll(() => import("./SettingsScreen"), 30_000);
beforeEach(() => {
  localStorage.clear();
  setPage(undefined);
});
afterEach(cleanup);

describe("the dialog frame", () => {
  it("opens on the profile and marks the shown section in the navigation", async () => {
    await mount();
    expect(screen.getByRole("dialog", { name: "Настройки" })).toBeTruthy();
    expect(paneTitle()).toBe("Профиль");
    expect(document.querySelector(".settings-pane .pane-head p")!.textContent).toBe("Как вас видят собеседники.");
    open("Звук");
    const current = nav().querySelectorAll("[aria-current=page]");
    expect([...current].map((b) => [b.textContent, b.className])).toEqual([["Звук", "on"]]);
    expect(paneTitle()).toBe("Звук");
  });

  it("outside the shell offers thirteen sections, without start-up", async () => {
    await mount();
    const titles = [...nav().querySelectorAll(".nav-group-title")].map((t) => t.textContent);
    expect(titles).toEqual(["Аккаунт", "Приложение", "Система"]);
    expect(nav().querySelectorAll("button")).toHaveLength(13);
    expect(screen.queryByText("Запуск и трей")).toBeNull();
  });

  it("keeps drafts while switching sections and drops them when reopened", async () => {
    const first = await mount();
    fireEvent.change(screen.getByLabelText("Отображаемое имя"), { target: { value: "Аня" } });
    open("Аккаунт");
    fireEvent.change(screen.getByLabelText("Текущий пароль"), { target: { value: "old" } });
    open("Для разработчиков");
    fireEvent.change(screen.getByLabelText("Адрес сервера"), { target: { value: "http://other:1" } });
    const pane = document.querySelector(".settings-pane");
    open("Профиль");
    expect(document.querySelector(".settings-pane")).not.toBe(pane); // a fresh pane per section
    expect(screen.getByLabelText<HTMLInputElement>("Отображаемое имя").value).toBe("Аня");
    open("Аккаунт");
    expect(screen.getByLabelText<HTMLInputElement>("Текущий пароль").value).toBe("old");
    open("Для разработчиков");
    expect(screen.getByLabelText<HTMLInputElement>("Адрес сервера").value).toBe("http://other:1");

    first.unmount();
    await mount();
    expect(screen.getByLabelText<HTMLInputElement>("Отображаемое имя").value).toBe("Анна");
  });

  it("calls onClose when the modal has finished closing", async () => {
    vi.useFakeTimers();
    try {
      const { props } = await mount();
      fireEvent.keyDown(window, { key: "Escape" });
      expect(props.onClose).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(180));
      expect(props.onClose).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("start at log-on inside the shell", () => {
  it("offers the section, shows the shell's state and switches it", async () => {
    let enabled = true;
    const fake = fakeBridge({
      "autostart.is_enabled": () => enabled,
      "autostart.disable": () => {
        enabled = false;
        return null;
      },
    });
    setPage(fake.bridge);
    const { props } = await mount();
    expect(nav().querySelectorAll("button")).toHaveLength(14);
    open("Запуск и трей");
    const toggle = screen.getByRole("switch", { name: "Автозапуск при входе в систему" });
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    expect(screen.getByText("Включено")).toBeTruthy();
    fireEvent.click(toggle);
    expect(screen.getByText("Применяем…")).toBeTruthy();
    await act(async () => {});
    expect(fake.commands()).toContain("autostart.disable");
    expect(toggle.getAttribute("aria-checked")).toBe("false");
    expect(screen.getByText("Сейчас выключено")).toBeTruthy();
    expect(props.onNotice).toHaveBeenCalledWith("Автозапуск выключен");
  });

  it("reports a refused change with the shell's text and keeps the state", async () => {
    const fake = fakeBridge({ "autostart.is_enabled": false, "autostart.enable": new Rejection("access denied") });
    setPage(fake.bridge);
    const { props } = await mount();
    open("Запуск и трей");
    fireEvent.click(screen.getByRole("switch", { name: "Автозапуск при входе в систему" }));
    await act(async () => {});
    expect(props.onNotice).toHaveBeenCalledWith("access denied", true);
    expect(screen.getByText("Сейчас выключено")).toBeTruthy();
  });
});

describe("developer section", () => {
  const applyAddress = (text: string) => {
    open("Для разработчиков");
    fireEvent.change(screen.getByLabelText("Адрес сервера"), { target: { value: text } });
    fireEvent.click(screen.getByRole("button", { name: "Применить" }));
  };

  it("a new address signs out before it is stored, so the token never goes there", async () => {
    localStorage.setItem("merovin_api", "http://127.0.0.1:1");
    setPage(undefined);
    const addressAtLogout: (string | null)[] = [];
    const { props } = await mount({ onLogout: vi.fn(() => addressAtLogout.push(localStorage.getItem("merovin_api"))) });
    applyAddress("http://127.0.0.1:2//");
    // it says so beforehand, and asks for no restart
    expect(screen.getByText("Позволяет указать на другой развёрнутый экземпляр. При смене адреса вы выйдете из аккаунта.")).toBeTruthy();
    expect(addressAtLogout).toEqual(["http://127.0.0.1:1"]);
    expect(localStorage.getItem("merovin_api")).toBe("http://127.0.0.1:2");
    expect(screen.getByLabelText<HTMLInputElement>("Адрес сервера").value).toBe("http://127.0.0.1:2//");
    // the main screen's toast would go with the sign-out: the sign-in screen says it
    expect(props.onNotice).not.toHaveBeenCalled();
    const { useSignInNotice } = await import("../foundation/services/signInNotice");
    expect(renderHook(useSignInNotice).result.current).toBe("Адрес сохранён — войдите на новом сервере");
  });

  it("the same address with a trailing slash keeps the session", async () => {
    localStorage.setItem("merovin_api", "http://127.0.0.1:1");
    setPage(undefined);
    const { props } = await mount();
    applyAddress("http://127.0.0.1:1/");
    expect(props.onLogout).not.toHaveBeenCalled();
    expect(localStorage.getItem("merovin_api")).toBe("http://127.0.0.1:1");
    expect(props.onNotice).toHaveBeenCalledWith("Адрес сохранён");
  });

  it.each([
    ["a reachable server", () => Response.json(ME), /^\d+ мс$/, undefined],
    ["a server error", () => new Response("{}", { status: 500 }), /^—$/, ["Сервер не ответил", true]],
    ["no connection", () => Promise.reject(new TypeError("Failed to fetch")), /^—$/, ["Сервер не ответил", true]],
  ])("the response time against %s", async (_, answer, shown, notice) => {
    vi.stubGlobal("fetch", vi.fn(async () => answer()));
    const { props } = await mount();
    open("Для разработчиков");
    const value = screen.getByText("—");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Проверить" })));
    expect(value.textContent).toMatch(shown);
    if (notice) expect(props.onNotice).toHaveBeenCalledWith(...notice);
    else expect(props.onNotice).not.toHaveBeenCalled();
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Проверить" }).disabled).toBe(false);
  });
});
