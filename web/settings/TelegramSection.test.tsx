import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { TelegramStatusRecord } from "../foundation/types";
import { TelegramSection } from "./TelegramSection";
import { freshPage } from "./page.fixture";

freshPage();

const status = (fields: Partial<TelegramStatusRecord>): TelegramStatusRecord => ({
  configured: true,
  linked: true,
  awaiting: "",
  account: null,
  ...fields,
});

const titles = () => [...document.querySelectorAll(".card-head h3")].map((h) => h.textContent);
const values = () => [...document.querySelectorAll(".setting-value")].map((v) => v.textContent);

function renderSection(tgStatus: TelegramStatusRecord, onTgUnlink = vi.fn(async () => {}), onNotice = vi.fn()) {
  render(<TelegramSection tgStatus={tgStatus} tgChats={7} onTgLinked={vi.fn()} onTgUnlink={onTgUnlink} onNotice={onNotice} />);
  return { onTgUnlink, onNotice };
}

describe("telegram section", () => {
  it("not configured: only the instruction, naming the keys and the file", () => {
    renderSection(status({ configured: false, linked: false }));
    expect(titles()).toEqual(["Не настроен на сервере"]);
    const codes = [...document.querySelectorAll("code")].map((c) => c.textContent);
    expect(codes).toEqual(["api_id", "api_hash", "/opt/merovin/.env", "TELEGRAM_API_ID", "TELEGRAM_API_HASH"]);
    expect(document.querySelector("p.dim.small")!.textContent).toBe(
      "Получите api_id и api_hash на my.telegram.org, добавьте их в /opt/merovin/.env как TELEGRAM_API_ID и TELEGRAM_API_HASH и перезапустите сервер.",
    );
  });

  it("configured and not linked: the compact sign-in form", () => {
    renderSection(status({ linked: false }));
    expect(titles()).toEqual(["Подключить аккаунт"]);
    expect(screen.getByLabelText("Номер телефона").closest(".card-body .tg-login.compact")).toBeTruthy();
  });

  it.each([
    ["a full account", { first_name: "Anna", username: "anna_tg", phone: "+7900" }, ["Anna", "@anna_tg", "+7900", "7"]],
    ["an account without name, login or phone", { first_name: "", username: null, phone: null }, ["—", "не задан", "—", "7"]],
    ["no account record", null, ["—", "не задан", "—", "7"]],
  ])("linked with %s", (_, account, shown) => {
    renderSection(status({ account }));
    expect(titles()).toEqual(["Аккаунт", "Как это работает", "Отключить"]);
    expect(values()).toEqual(shown);
  });

  it.each([
    ["succeeds", vi.fn(async () => {}), ["Telegram отключён"]],
    ["fails with a text", vi.fn(async () => Promise.reject(new Error("Сервер недоступен"))), ["Сервер недоступен", true]],
    ["fails without one", vi.fn(async () => Promise.reject("boom")), ["Не удалось отключить", true]],
  ])("unlinking %s", async (_, unlink, notice) => {
    const { onNotice } = renderSection(status({ account: { first_name: "Anna" } }), unlink);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Отключить" })));
    expect(unlink).toHaveBeenCalledTimes(1);
    expect(onNotice).toHaveBeenCalledWith(...notice);
  });
});
