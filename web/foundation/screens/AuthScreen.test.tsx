import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { api } from "../services/api";
import { AuthScreen } from "./AuthScreen";
import { DEFAULT_SERVER_URL, setServerUrl } from "../services/server";
import { leaveSignInNotice } from "../services/signInNotice";

const USER = { id: "u1", username: "dorin", display_name: "Dorin", bio: "", avatar_color: "#6d5efc", avatar_id: null, banner_id: null, created_at: "2024-01-01T00:00:00Z" };

type Reply = { status: number; body?: string } | "offline" | Promise<never>;

/** Stubs fetch with one reply for every request and records what was sent. */
function serverReplies(reply: Reply = { status: 200, body: JSON.stringify({ user: USER, token: "t-1" }) }) {
  const sent: { url: string; body: unknown }[] = [];
  const fetch = vi.fn(async (url: string, init: RequestInit) => {
    sent.push({ url, body: JSON.parse(String(init.body)) });
    if (reply === "offline") throw new TypeError("Failed to fetch");
    if (reply instanceof Promise) return reply;
    return new Response(reply.body ?? null, { status: reply.status });
  });
  vi.stubGlobal("fetch", fetch);
  return sent;
}

function setup() {
  const onAuth = vi.fn();
  render(<AuthScreen onAuth={onAuth} />);
  return { onAuth, user: userEvent.setup() };
}

const field = (caption: string) => screen.getByLabelText(caption) as HTMLInputElement;
const primary = () => document.querySelector<HTMLButtonElement>(".btn-primary")!;
const errorBox = () => document.querySelector(".error-box");

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("sign-in screen markup", () => {
  it("shows the login form with its exact texts, each caption a label around its input", async () => {
    const { user } = setup();
    const card = document.querySelector("form.auth-card")!;
    expect(card.parentElement!.className).toBe("auth");
    expect(card.querySelector(".auth-head .mark")!.textContent).toBe("M");
    expect(card.querySelector(".auth-head h1")!.textContent).toBe("Merovin");
    expect(card.querySelector(".auth-head p")!.textContent).toBe("С возвращением");
    const labels = [...card.querySelectorAll(".auth-fields > label.field")].map((l) => l.querySelector("span")!.textContent);
    expect(labels).toEqual(["Имя пользователя", "Пароль"]);

    const name = field("Имя пользователя");
    expect([name.type, name.autocomplete, name.placeholder, name.required]).toEqual(["text", "username", "например, dorin", true]);
    expect(document.activeElement).toBe(name);
    const password = field("Пароль");
    expect([password.type, password.autocomplete, password.placeholder, password.required]).toEqual([
      "password", "current-password", "минимум 6 символов", true,
    ]);
    expect(primary().textContent).toBe("Войти");
    expect(primary().type).toBe("submit");
    expect(screen.getByText("Нет аккаунта? Создать").getAttribute("type")).toBe("button");
    expect(card.querySelector(".auth-foot .by-tarvik")!.textContent).toBe("от команды Tarvik");
    expect(card.querySelector(".by-tarvik span.tarvik")!.textContent).toBe("Tarvik");
    expect(errorBox()).toBeNull();

    await user.click(screen.getByText("Нет аккаунта? Создать"));
    expect(card.querySelector(".auth-head p")!.textContent).toBe("Создайте аккаунт");
    const display = field("Отображаемое имя");
    expect([display.placeholder, display.required]).toEqual(["как вас будут видеть", false]);
    expect(field("Пароль").autocomplete).toBe("new-password");
    expect(primary().textContent).toBe("Зарегистрироваться");
    expect(screen.getByText("Уже есть аккаунт? Войти")).toBeTruthy();
  });
});

describe("submitting", () => {
  it.each([
    ["login", false, "", { username: "dorin", password: "secret1" }, "/api/auth/login"],
    ["register with a display name", true, "Дорин", { username: "dorin", display_name: "Дорин", password: "secret1" }, "/api/auth/register"],
    ["register without a display name", true, "", { username: "dorin", display_name: "dorin", password: "secret1" }, "/api/auth/register"],
    ["register with a blank display name", true, "   ", { username: "dorin", display_name: "   ", password: "secret1" }, "/api/auth/register"],
  ])("%s sends the fields as typed and hands the answer's user and token on", async (_, register, displayName, body, path) => {
    const sent = serverReplies();
    const { onAuth, user } = setup();
    if (register) await user.click(screen.getByText("Нет аккаунта? Создать"));
    await user.type(field("Имя пользователя"), "dorin");
    if (displayName) await user.type(field("Отображаемое имя"), displayName);
    await user.type(field("Пароль"), "secret1");
    await user.click(primary());
    expect(sent).toEqual([{ url: DEFAULT_SERVER_URL + path, body }]);
    expect(onAuth).toHaveBeenCalledTimes(1);
    expect(onAuth).toHaveBeenCalledWith(USER, "t-1");
  });

  it.each([
    ["an empty user name", "", "secret1"],
    ["an empty password", "dorin", ""],
  ])("sends nothing with %s", async (_, name, password) => {
    const sent = serverReplies();
    const { onAuth, user } = setup();
    if (name) await user.type(field("Имя пользователя"), name);
    if (password) await user.type(field("Пароль"), password);
    await user.click(primary());
    await user.type(field("Пароль"), "{Enter}");
    expect(sent).toEqual([]);
    expect(onAuth).not.toHaveBeenCalled();
  });

  it("is busy while the request runs: the button is disabled, reads «Подождите…», and Enter sends nothing more", async () => {
    const sent = serverReplies(new Promise<never>(() => {}));
    const { user } = setup();
    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1{Enter}");
    expect(primary().disabled).toBe(true);
    expect(primary().textContent).toBe("Подождите…");
    await user.type(field("Пароль"), "{Enter}");
    expect(sent).toHaveLength(1);
  });

  it.each([
    ["the server's own error text", { status: 401, body: JSON.stringify({ error: "Неверный логин или пароль" }) }, "Неверный логин или пароль"],
    ["no connection", "offline" as const, "Нет связи с сервером"],
    ["a server error without text", { status: 500, body: "<html>oops</html>" }, "Ошибка сервера (500)"],
  ])("shows %s in the error box and keeps the fields", async (_, reply, text) => {
    serverReplies(reply);
    const { onAuth, user } = setup();
    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1{Enter}");
    expect(errorBox()!.textContent).toBe(text);
    expect([field("Имя пользователя").value, field("Пароль").value]).toEqual(["dorin", "secret1"]);
    expect(primary().disabled).toBe(false);
    expect(primary().textContent).toBe("Войти");
    expect(onAuth).not.toHaveBeenCalled();
  });

  it("shows a fixed text for a failure that is not an error object, rendered as text", async () => {
    vi.spyOn(api, "login").mockRejectedValueOnce("<b>x</b>").mockRejectedValueOnce(new Error("<img src=x>"));
    const { user } = setup();
    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1{Enter}");
    expect(errorBox()!.textContent).toBe("Что-то пошло не так");
    await user.type(field("Пароль"), "{Enter}");
    expect(errorBox()!.textContent).toBe("<img src=x>");
    expect(errorBox()!.querySelector("img")).toBeNull();
  });
});

describe("mode switch", () => {
  it("keeps the typed fields, clears the error and focuses the user name again", async () => {
    serverReplies({ status: 400, body: JSON.stringify({ error: "Пользователь не найден" }) });
    const { user } = setup();
    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1{Enter}");
    expect(errorBox()).not.toBeNull();
    const oldBlock = document.querySelector(".auth-fields");

    await user.click(screen.getByText("Нет аккаунта? Создать"));
    expect(errorBox()).toBeNull();
    expect(document.querySelector(".auth-fields")).not.toBe(oldBlock);
    await user.type(field("Отображаемое имя"), "Дорин");
    await user.click(screen.getByText("Уже есть аккаунт? Войти"));
    expect(document.activeElement).toBe(field("Имя пользователя"));
    await user.click(screen.getByText("Нет аккаунта? Создать"));
    expect([field("Имя пользователя").value, field("Отображаемое имя").value, field("Пароль").value]).toEqual([
      "dorin", "Дорин", "secret1",
    ]);
  });
});

describe("server row", () => {
  const serverButton = () => document.querySelector<HTMLButtonElement>(".auth-foot .btn-quiet")!;
  const serverInput = () => document.querySelector<HTMLInputElement>(".server-row input");

  it("stores the address without trailing slashes, shows it without its scheme, and the next sign-in goes there", async () => {
    const sent = serverReplies();
    const { user } = setup();
    expect(serverButton().textContent).toBe("Сервер: " + DEFAULT_SERVER_URL.replace(/^https?:\/\//, ""));
    expect(serverInput()).toBeNull();

    await user.click(serverButton());
    expect(serverInput()!.value).toBe(DEFAULT_SERVER_URL);
    await user.clear(serverInput()!);
    await user.type(serverInput()!, "http://10.0.0.7:9000//");
    await user.click(screen.getByText("OK"));
    expect(serverInput()).toBeNull();
    expect(localStorage.getItem("merovin_api")).toBe("http://10.0.0.7:9000");
    expect(serverButton().textContent).toBe("Сервер: 10.0.0.7:9000");

    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1{Enter}");
    expect(sent.map((s) => s.url)).toEqual(["http://10.0.0.7:9000/api/auth/login"]);
  });

  it("keeps the typed address while closed and opened again", async () => {
    const { user } = setup();
    await user.click(serverButton());
    await user.type(serverInput()!, "/x");
    await user.click(serverButton());
    expect(serverInput()).toBeNull();
    await user.click(serverButton());
    expect(serverInput()!.value).toBe(DEFAULT_SERVER_URL + "/x");
    expect(localStorage.getItem("merovin_api")).toBeNull();
  });

  it("follows an address stored elsewhere after it opened, in the label and the field", async () => {
    const { user } = setup();
    await user.click(serverButton());
    await user.type(serverInput()!, "/draft");
    act(() => void setServerUrl("http://10.0.0.8:1"));
    expect(serverButton().textContent).toBe("Сервер: 10.0.0.8:1");
    expect(serverInput()!.value).toBe("http://10.0.0.8:1");
  });

  it("says why it is there after a sign-out for a new address, until the user signs in or saves an address", async () => {
    serverReplies({ status: 401, body: JSON.stringify({ error: "Неверный логин или пароль" }) });
    const { user } = setup();
    const notice = () => document.querySelector(".ok-box")?.textContent ?? null;
    act(() => leaveSignInNotice("Адрес сохранён — войдите на новом сервере"));
    expect(notice()).toBe("Адрес сохранён — войдите на новом сервере");
    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1{Enter}");
    expect([notice(), errorBox()!.textContent]).toEqual([null, "Неверный логин или пароль"]);

    act(() => leaveSignInNotice("Адрес сохранён — войдите на новом сервере"));
    await user.click(serverButton());
    await user.click(screen.getByText("OK"));
    expect(notice()).toBeNull();
  });

  it("submits the sign-in form on Enter in its input, without storing the address", async () => {
    const sent = serverReplies();
    const { user } = setup();
    await user.type(field("Имя пользователя"), "dorin");
    await user.type(field("Пароль"), "secret1");
    await user.click(serverButton());
    await user.clear(serverInput()!);
    await act(() => user.type(serverInput()!, "http://elsewhere{Enter}"));
    expect(sent.map((s) => s.url)).toEqual([DEFAULT_SERVER_URL + "/api/auth/login"]);
    expect(localStorage.getItem("merovin_api")).toBeNull();
  });
});
