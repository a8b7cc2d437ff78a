import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { api } from "../foundation/services/api";
import { TelegramLogin } from "./TelegramLogin";

function setup(awaiting: "" | "code" | "password" = "", compact = false) {
  const onLinked = vi.fn();
  const onNotice = vi.fn();
  const view = render(<TelegramLogin status={{ awaiting }} onLinked={onLinked} onNotice={onNotice} compact={compact} />);
  const rerender = (next: "" | "code" | "password") =>
    view.rerender(<TelegramLogin status={{ awaiting: next }} onLinked={onLinked} onNotice={onNotice} compact={compact} />);
  return { onLinked, onNotice, rerender, user: userEvent.setup() };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const text = () => document.querySelector(".tg-login p")!.textContent;
const primary = () => document.querySelector<HTMLButtonElement>(".tg-login .btn-primary")!;
const stepOf = () =>
  ["Номер телефона", "Код из Telegram", "Облачный пароль Telegram"].find((label) => screen.queryByLabelText(label)) ?? null;

afterEach(() => cleanup());

describe("the three steps", () => {
  it("phone, code and cloud password, with the hint, the notices and the fields emptied", async () => {
    const requestCode = vi.spyOn(api, "tgRequestCode").mockResolvedValue({});
    const submitCode = vi.spyOn(api, "tgSubmitCode").mockResolvedValue({ status: "password_required", hint: "кот" });
    const submitPassword = vi.spyOn(api, "tgSubmitPassword").mockResolvedValue({});
    const { onLinked, onNotice, user } = setup();

    const login = document.querySelector(".tg-login")!;
    expect(login.className).toBe("tg-login");
    expect(login.querySelector(".tg-mark svg")!.getAttribute("width")).toBe("26");
    expect(login.querySelector("h3")!.textContent).toBe("Подключить Telegram");
    expect(text()).toBe("Введите номер телефона — Telegram пришлёт код в официальное приложение.");
    expect([field("Номер телефона").placeholder, field("Номер телефона").inputMode]).toEqual(["+7 900 000-00-00", "tel"]);
    expect(login.querySelector(".tg-warn")!.textContent).toBe(
      "Вход идёт через ваш сервер: он держит сессию Telegram и видит код и пароль в момент входа. Пароль нигде не сохраняется.",
    );
    expect(login.querySelector(".tg-warn svg")!.getAttribute("width")).toBe("13");

    await user.type(field("Номер телефона"), " +7 900 111-22-33");
    await user.click(screen.getByText("Получить код"));
    expect(requestCode).toHaveBeenCalledWith(" +7 900 111-22-33");
    expect(onNotice).toHaveBeenLastCalledWith("Код отправлен в Telegram");
    expect(text()).toBe("Код пришёл в Telegram на  +7 900 111-22-33.");
    expect([field("Код из Telegram").placeholder, field("Код из Telegram").inputMode]).toEqual(["12345", "numeric"]);
    expect(document.activeElement).toBe(field("Код из Telegram"));

    await user.type(field("Код из Telegram"), "12345{Enter}");
    expect(submitCode).toHaveBeenCalledWith("12345");
    expect(onNotice).toHaveBeenLastCalledWith("Включена двухэтапная проверка — нужен пароль");
    expect(text()).toBe("На аккаунте включена двухэтапная проверка. Подсказка: кот");
    const password = field("Облачный пароль Telegram");
    expect([password.type, password.placeholder, document.activeElement === password]).toEqual(["password", "Облачный пароль", true]);
    expect(onLinked).not.toHaveBeenCalled();

    await user.type(password, "тайна{Enter}");
    expect(submitPassword).toHaveBeenCalledWith("тайна");
    expect(password.value).toBe("");
    expect(onLinked).toHaveBeenCalledTimes(1);
    expect(onNotice).toHaveBeenLastCalledWith("Telegram подключён");
  });

  it.each([
    ["another status", { status: "ok", hint: "" }],
    ["no answer body", undefined],
  ])("a code step answered with %s links at once", async (_name, answer) => {
    vi.spyOn(api, "tgSubmitCode").mockResolvedValue(answer as never);
    const { onLinked, onNotice, user } = setup("code");
    await user.type(field("Код из Telegram"), "12345");
    await user.click(screen.getByText("Войти"));
    expect([onLinked.mock.calls.length, field("Код из Telegram").value]).toEqual([1, ""]);
    expect(onNotice).toHaveBeenLastCalledWith("Telegram подключён");
  });

  it("«Другой номер» returns to the phone step with the number kept, sending nothing", async () => {
    const requestCode = vi.spyOn(api, "tgRequestCode").mockResolvedValue({});
    const { user } = setup();
    await user.type(field("Номер телефона"), "+79001112233{Enter}");
    await user.click(screen.getByText("Другой номер"));
    expect(field("Номер телефона").value).toBe("+79001112233");
    expect(requestCode).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["", "phone", "Номер телефона"],
    ["code", "code", "Код из Telegram"],
    ["password", "password", "Облачный пароль Telegram"],
  ] as const)("a sign-in the server awaits with %j starts at the %s step", (awaiting, _step, label) => {
    setup(awaiting);
    expect(stepOf()).toBe(label);
    if (awaiting === "password") expect(text()).toBe("На аккаунте включена двухэтапная проверка.");
  });

  it("follows a later change of what the server awaits, and leaves the step alone for other values", () => {
    const { rerender } = setup();
    rerender("code");
    expect(stepOf()).toBe("Код из Telegram");
    rerender("");
    expect(stepOf()).toBe("Код из Telegram");
    rerender("password");
    expect(stepOf()).toBe("Облачный пароль Telegram");
  });

  it("compact leaves out the mark and the heading", () => {
    setup("", true);
    expect(document.querySelector(".tg-login")!.className).toBe("tg-login compact");
    expect(document.querySelector(".tg-mark, .tg-login h3")).toBeNull();
  });
});

describe("failures and busy state", () => {
  it.each([
    ["phone", "", "tgRequestCode", "Номер телефона", "", "Неверный номер телефона"],
    ["code", "code", "tgSubmitCode", "Код из Telegram", "00000", "Неверный код"],
    ["password", "password", "tgSubmitPassword", "Облачный пароль Telegram", "не то", "Неверный пароль"],
    ["code without a text", "code", "tgSubmitCode", "Код из Telegram", "1", ""],
  ] as const)("a failing %s step shows the error and keeps the step and what was typed", async (_n, awaiting, call, label, typed, error) => {
    const request = vi.spyOn(api, call).mockRejectedValue(new Error(error));
    const { onLinked, onNotice, user } = setup(awaiting);
    if (typed) await user.type(field(label), typed);
    await user.click(primary());
    expect(request).toHaveBeenCalledWith(typed);
    expect(onNotice.mock.calls).toEqual([[error || "Не удалось", true]]);
    expect([stepOf(), field(label).value, primary().disabled, onLinked.mock.calls.length]).toEqual([label, typed, false, 0]);
  });

  it.each([
    ["", "Номер телефона", "Отправка…", "tgRequestCode"],
    ["code", "Код из Telegram", "Проверка…", "tgSubmitCode"],
    ["password", "Облачный пароль Telegram", "Проверка…", "tgSubmitPassword"],
  ] as const)("while busy at %j the buttons are disabled, read %s, and Enter sends nothing more", async (awaiting, label, busyText, call) => {
    let finish!: () => void;
    const request = vi.spyOn(api, call).mockReturnValue(new Promise((resolve) => (finish = () => resolve({} as never))));
    const { user } = setup(awaiting);
    await user.type(field(label), "1{Enter}{Enter}");
    await user.click(primary());
    expect(request).toHaveBeenCalledTimes(1);
    expect(primary().textContent).toBe(busyText);
    expect([...document.querySelectorAll<HTMLButtonElement>(".tg-login button")].every((b) => b.disabled)).toBe(true);
    await act(async () => finish());
  });
});
