import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, it, vi } from "vitest";
import { IconMegaphone, IconTelegram, IconUsers, type IconComponent } from "../foundation/widgets/icons";
import type { TelegramDialogRecord, TelegramStatusRecord } from "../foundation/types";
import { TelegramSidebar, type TelegramSidebarProps } from "./TelegramSidebar";
import { DEFAULT_TG_STATUS } from "./useTelegram";

const LINKED: TelegramStatusRecord = { configured: true, linked: true, awaiting: "", account: { first_name: "Ева", username: "eva", phone: "+7900" } };

const dialog = (id: string, title: string, fields: Partial<TelegramDialogRecord> = {}): TelegramDialogRecord => ({
  id, title, kind: "user", username: null, avatar_id: null, unread: 0, last_text: "", last_date: "2026-01-01T00:00:00Z", last_outgoing: false, ...fields,
});

const DIALOGS = [
  dialog("12", "Яна", { unread: 150, last_text: "привет", kind: "user" }),
  dialog("-5", "Мирные соседи", { unread: 0, last_text: "я тут", last_outgoing: true, kind: "group" }),
  dialog("-100", "Новости", { unread: 3, kind: "channel", username: "MIRnews" }),
];

function setup(props: Partial<TelegramSidebarProps> = {}) {
  const all = {
    status: LINKED, ready: true, dialogs: DIALOGS, activeId: null, merovinUnread: 0,
    onSelect: vi.fn(), onSource: vi.fn(), onLinked: vi.fn(), onUnlink: vi.fn(async () => {}), onNotice: vi.fn(),
    ...props,
  };
  const view = render(<TelegramSidebar {...all} />);
  return { ...all, rerender: (next: Partial<TelegramSidebarProps>) => view.rerender(<TelegramSidebar {...all} {...next} />), user: userEvent.setup() };
}

const rows = () => [...document.querySelectorAll<HTMLButtonElement>("nav.sidebar-scroll > button")];
const titles = () => rows().map((row) => row.querySelector("strong")!.textContent);
const empty = () => document.querySelector("nav .sb-empty p")?.textContent ?? null;
const search = () => screen.getByLabelText("Поиск по чатам Telegram") as HTMLInputElement;

afterEach(() => cleanup());

describe("which view", () => {
  it("a server without Telegram keys shows the set-up note below the tabs", () => {
    setup({ status: { ...DEFAULT_TG_STATUS, configured: false } });
    const aside = document.querySelector("aside.sidebar")!;
    expect(aside.firstElementChild!.className).toBe("source-tabs");
    expect(aside.querySelector(".sb-empty .sb-empty-icon svg")!.getAttribute("width")).toBe("22");
    expect(aside.querySelector(".sb-empty p")!.textContent).toBe(
      "Telegram не настроен на сервере. Нужны TELEGRAM_API_ID и TELEGRAM_API_HASH с my.telegram.org — добавьте их в /opt/merovin/.env и перезапустите сервер.",
    );
    expect([...aside.querySelectorAll("code")].map((c) => c.textContent)).toEqual(["TELEGRAM_API_ID", "TELEGRAM_API_HASH", "/opt/merovin/.env"]);
    expect(aside.querySelector(".tg-login, nav")).toBeNull();
  });

  it.each([
    ["before the first status answer", DEFAULT_TG_STATUS, false],
    ["when not linked", { ...DEFAULT_TG_STATUS, awaiting: "code" as const }, true],
  ])("%s shows the full sign-in form", (_name, status, ready) => {
    setup({ status, ready, dialogs: [] });
    expect(document.querySelector("aside > .tg-login")!.className).toBe("tg-login");
    expect(document.querySelector("nav, .sb-empty")).toBeNull();
  });

  it("after a successful unlink it shows «Telegram отключён» and then the sign-in form", async () => {
    const { onNotice, onUnlink, rerender, user } = setup();
    await user.click(screen.getByLabelText("Отключить Telegram"));
    expect(onUnlink).toHaveBeenCalledTimes(1);
    expect(onNotice).toHaveBeenCalledWith("Telegram отключён");
    rerender({ status: DEFAULT_TG_STATUS, dialogs: [] });
    expect(document.querySelector(".tg-login")).not.toBeNull();
  });
});

describe("head and tabs", () => {
  it.each([
    [{ first_name: "Ева", username: "eva", phone: "+7900" }, "Ева", "@eva"],
    [{ first_name: "Ева", username: null, phone: "+7900" }, "Ева", "+7900"],
    [{ first_name: "", username: null, phone: null }, "Telegram", "подключён"],
    [null, "Telegram", "подключён"],
  ])("account %j: %s, %s", (account, name, line) => {
    setup({ status: { ...LINKED, account } });
    const head = document.querySelector("header.sidebar-head.tg-head")!;
    expect(head.querySelector(".tg-mark.small svg")!.getAttribute("width")).toBe("18");
    expect(head.querySelector(".me-text strong")!.textContent).toBe(name);
    expect(head.querySelector(".me-text .conn.on")!.textContent).toBe(line);
    expect(head.querySelector(".conn i")).not.toBeNull();
  });

  it("the tabs show Telegram selected with the sum of the dialogs' unread counts, and switch the source", async () => {
    const { onSource, user } = setup({ merovinUnread: 4 });
    const tabs = [...document.querySelectorAll<HTMLButtonElement>(".source-tabs .source-tab")];
    expect(tabs.map((t) => [t.textContent, t.className, t.getAttribute("aria-pressed")])).toEqual([
      ["Merovin4", "source-tab", "false"],
      ["Telegram99+", "source-tab on", "true"],
    ]);
    await user.click(tabs[0]);
    await user.click(tabs[1]);
    expect(vi.mocked(onSource).mock.calls).toEqual([["merovin"], ["telegram"]]);
  });

  it("a failed unlink shows the error, and the button is disabled while it runs", async () => {
    let fail!: (error: Error) => void;
    const { onNotice, user } = setup({ onUnlink: () => new Promise((_, reject) => (fail = reject)) });
    const button = screen.getByLabelText("Отключить Telegram") as HTMLButtonElement;
    expect(button.title).toBe("Отключить Telegram");
    await user.click(button);
    expect(button.disabled).toBe(true);
    await act(async () => fail(new Error("Ошибка сервера (502)")));
    expect(vi.mocked(onNotice).mock.calls).toEqual([["Ошибка сервера (502)", true]]);
    expect(button.disabled).toBe(false);
  });
});

describe("dialog list", () => {
  it("keeps the server's order, marks the open and unread rows, and opens a chat on click", async () => {
    const { onSelect, user } = setup({ activeId: "-5" });
    expect(titles()).toEqual(["Яна", "Мирные соседи", "Новости"]);
    expect(rows().map((r) => [r.className, r.getAttribute("aria-current")])).toEqual([
      ["row clickable unread", null],
      ["row clickable active", "true"],
      ["row clickable unread", null],
    ]);
    expect(rows().map((r) => r.querySelector(".row-sub")!.textContent)).toEqual(["привет", "Вы: я тут", "нет сообщений"]);
    expect(rows().map((r) => r.querySelector(".row-end")!.textContent)).toEqual(["99+", "", "3"]);
    const icon = (Icon: IconComponent) => renderToStaticMarkup(<Icon size={11} />);
    expect(rows().map((r) => r.querySelector(".tg-avatar-wrap .tg-kind")!.innerHTML)).toEqual([
      icon(IconTelegram), icon(IconUsers), icon(IconMegaphone),
    ]);
    expect(rows()[0].querySelector<HTMLElement>(".avatar")!.style.background).toContain("rgb(123, 200, 98)");
    await user.click(rows()[2]);
    expect(onSelect).toHaveBeenCalledWith("-100");
  });

  it("filters by title or user name with the trimmed lower-case query; Escape and the clear button empty it", async () => {
    const { user } = setup();
    expect(document.querySelector(".search-clear")).toBeNull();
    await user.type(search(), "  МИР ");
    expect(titles()).toEqual(["Мирные соседи"]);
    await user.clear(search());
    await user.type(search(), " News");
    expect(titles()).toEqual(["Новости"]);
    await user.click(screen.getByLabelText("Очистить поиск"));
    expect([search().value, titles().length]).toEqual(["", 3]);
    await user.type(search(), "ЯНА{Escape}");
    expect([search().value, titles().length]).toEqual(["", 3]);
  });

  it.each([
    ["a query that matches nothing", { dialogs: DIALOGS }, "  ZZ Top ", "По запросу «zz top» ничего нет."],
    ["no dialogs at all", { dialogs: [] }, "", "Чатов не нашлось. Напишите кому-нибудь из Telegram — диалог появится здесь."],
    ["no dialogs and a query", { dialogs: [] }, "x", "Чатов не нашлось. Напишите кому-нибудь из Telegram — диалог появится здесь."],
    ["no dialogs yet, not ready", { dialogs: [], ready: false }, "", null],
  ])("%s: %j", async (_name, props, typed, note) => {
    const { user } = setup(props);
    if (typed) await user.type(search(), typed);
    expect(empty()).toBe(note);
  });

  it("ends with the brand line", () => {
    setup();
    expect(document.querySelector(".sidebar-foot .by-tarvik")!.textContent).toBe("Telegram через Merovin");
    expect(document.querySelector(".by-tarvik span.tarvik")!.textContent).toBe("Merovin");
  });
});
