import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode, useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MainScreenProps } from "./App";
import { fakeBridge, type FakeBridge, Rejection, setPage } from "../services/shell.fixture";
import type { UserRecord } from "../types";

const ME: UserRecord = { id: "u1", username: "dorin", display_name: "Дорин", bio: "", avatar_color: "#6d5efc", avatar_id: null, banner_id: null, created_at: "2024-01-01T00:00:00Z" };

type Reply = { status: number; body?: string } | "offline" | "hang";

/** Stubs fetch: each path answers its reply (default: the user record for /api/me). */
function stubServer(replies: Record<string, Reply> = {}) {
  const fetch = vi.fn(async (url: string) => {
    const path = new URL(url).pathname;
    const reply = replies[path] ?? { status: 200, body: JSON.stringify(path === "/api/me" ? ME : {}) };
    if (reply === "offline") throw new TypeError("Failed to fetch");
    if (reply === "hang") return new Promise<Response>(() => {});
    return new Response(reply.body ?? null, { status: reply.status });
  });
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

/** What happened on sign-out, in order: the main screen's unmount and the socket's disconnect. */
const lifecycle: string[] = [];

function FakeMain({ me, onMe, onLogout }: MainScreenProps) {
  useEffect(() => () => void lifecycle.push("main screen unmounted"), []);
  return (
    <div className="fake-main">
      <span data-testid="me">{me.display_name}</span>
      <button onClick={() => onMe({ ...me, display_name: "Новое имя" })}>rename</button>
      <button onClick={onLogout}>sign out</button>
    </div>
  );
}

/** A fresh page: storage as given, the shell or not, then the root mounted in strict mode. */
async function boot({ storage = {}, bridge }: { storage?: Record<string, string>; bridge?: FakeBridge } = {}) {
  localStorage.clear();
  for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
  setPage(bridge?.bridge);
  const stopAllSounds = vi.fn();
  vi.doMock("../services/sounds", () => ({ stopAllSounds }));
  const [{ App }, { realtime }, files, prefs] = await Promise.all([
    import("./App"),
    import("../services/realtime"),
    import("../services/files"),
    import("../services/prefs"),
  ]);
  const connect = vi.spyOn(realtime, "connect").mockImplementation(() => {});
  const disconnect = vi.spyOn(realtime, "disconnect").mockImplementation(() => void lifecycle.push("disconnected"));
  render(
    <StrictMode>
      <App MainScreen={FakeMain} />
    </StrictMode>,
  );
  const bootScreenFirst = document.querySelector(".boot") !== null;
  await settle();
  return { connect, disconnect, stopAllSounds, files, prefs, bootScreenFirst };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const onSignIn = () => document.querySelector("form.auth-card") !== null;
const onMain = () => document.querySelector(".fake-main") !== null;

beforeEach(() => {
  const root = document.documentElement;
  for (const name of root.getAttributeNames()) root.removeAttribute(name);
});
afterEach(() => {
  cleanup();
  vi.doUnmock("../services/sounds");
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__WEFT__;
});

describe("boot", () => {
  it("without a token shows the sign-in screen and sends no request", async () => {
    const fetch = stubServer();
    const { connect } = await boot();
    expect(onSignIn()).toBe(true);
    expect(fetch).not.toHaveBeenCalled();
    expect(connect).not.toHaveBeenCalled();
    expect(document.querySelector(".titlebar")).toBeNull();
  });

  it("applies the stored preferences to the page", async () => {
    stubServer();
    await boot({ storage: { merovin_prefs: JSON.stringify({ theme: "slate", accent: "mint", animations: false }) } });
    const root = document.documentElement;
    expect(root.getAttribute("data-theme")).toBe("slate");
    expect(root.style.getPropertyValue("--accent")).toBe("#10b981");
    expect(root.classList.contains("no-anim")).toBe(true);
  });

  it("with an accepted token shows the boot screen, then the main screen, and connects once", async () => {
    const fetch = stubServer();
    const { connect, bootScreenFirst } = await boot({ storage: { merovin_token: "tok 1" } });
    expect(bootScreenFirst).toBe(true);
    expect(onMain()).toBe(true);
    expect(screen.getByTestId("me").textContent).toBe("Дорин");
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(connect.mock.calls).toEqual([["tok 1"]]);
    expect(localStorage.getItem("merovin_token")).toBe("tok 1");
  });

  it.each([
    ["refused", { status: 401, body: JSON.stringify({ error: "Недействительный токен" }) }],
    ["unreachable", "offline" as const],
    ["failing", { status: 500 }],
  ])("with the server %s drops the token silently and shows the sign-in screen", async (_, reply) => {
    stubServer({ "/api/me": reply });
    const { connect } = await boot({ storage: { merovin_token: "old", merovin_api: "http://127.0.0.1:1" } });
    expect(onSignIn()).toBe(true);
    expect(localStorage.getItem("merovin_token")).toBeNull();
    expect(localStorage.getItem("merovin_api")).toBe("http://127.0.0.1:1");
    expect(document.querySelector(".error-box")).toBeNull();
    expect(connect).not.toHaveBeenCalled();
  });

  it("keeps the boot screen while the check runs", async () => {
    stubServer({ "/api/me": "hang" });
    await boot({ storage: { merovin_token: "t" } });
    expect(document.querySelector(".boot .boot-bar[role=progressbar]")!.getAttribute("aria-label")).toBe("Загрузка");
  });
});

describe("signing in and out", () => {
  it("stores the token and connects on sign-in; sign-out disconnects, empties the cache and keeps the settings", async () => {
    stubServer({ "/api/auth/login": { status: 200, body: JSON.stringify({ user: ME, token: "fresh" }) } });
    const { connect, disconnect, stopAllSounds, files } = await boot({
      storage: { merovin_prefs: JSON.stringify({ theme: "abyss" }), merovin_api: "http://127.0.0.1:9" },
    });
    const user = userEvent.setup();
    await user.type(screen.getByLabelText("Имя пользователя"), "dorin");
    await user.type(screen.getByLabelText("Пароль"), "secret1{Enter}");
    expect(onMain()).toBe(true);
    expect(localStorage.getItem("merovin_token")).toBe("fresh");
    expect(connect.mock.calls).toEqual([["fresh"]]);

    fireEvent.click(screen.getByText("rename"));
    expect(screen.getByTestId("me").textContent).toBe("Новое имя");

    void files.fileUrl("f1").catch(() => {});
    expect(files.blobCacheSize()).toBe(1);
    lifecycle.length = 0;
    fireEvent.click(screen.getByText("sign out"));
    expect(onSignIn()).toBe(true);
    expect(disconnect).toHaveBeenCalledTimes(1);
    // A call's end sent from the main screen's unmount still finds the socket open.
    expect(lifecycle).toEqual(["main screen unmounted", "disconnected"]);
    expect(stopAllSounds).toHaveBeenCalledTimes(1);
    expect(files.blobCacheSize()).toBe(0);
    expect(localStorage.getItem("merovin_token")).toBeNull();
    expect(localStorage.getItem("merovin_prefs")).toBe(JSON.stringify({ theme: "abyss" }));
    expect(localStorage.getItem("merovin_api")).toBe("http://127.0.0.1:9");
  });
});

describe("boot inside the shell", () => {
  it.each([
    ["an ordinary start", false, true, 1],
    ["a start at log-on with startHidden on", true, true, 0],
    ["a start at log-on with startHidden off", true, false, 1],
    ["a failed log-on query", new Rejection("x"), true, 1],
  ])("%s sends show_main_window %i time(s)", async (_, atLogin, startHidden, shown) => {
    stubServer();
    const bridge = fakeBridge({ launched_at_login: atLogin });
    await boot({ bridge, storage: { merovin_prefs: JSON.stringify({ startHidden }) } });
    expect(bridge.commands().filter((cmd) => cmd === "show_main_window")).toHaveLength(shown);
    expect(bridge.commands().filter((cmd) => cmd === "launched_at_login")).toHaveLength(1);
    expect(document.querySelector(".titlebar")).not.toBeNull();
  });

  it("sends set_close_to_tray once at boot and again on each change of that preference only", async () => {
    stubServer();
    const bridge = fakeBridge();
    const { prefs } = await boot({ bridge, storage: { merovin_prefs: JSON.stringify({ closeToTray: false }) } });
    const sent = () => bridge.invoke.mock.calls.filter(([cmd]) => cmd === "set_close_to_tray").map(([, args]) => args);
    expect(sent()).toEqual([{ value: false }]);
    act(() => prefs.setPref("theme", "slate"));
    act(() => prefs.setPref("volume", 0.2));
    expect(sent()).toEqual([{ value: false }]);
    act(() => prefs.setPref("closeToTray", true));
    act(() => prefs.setPref("closeToTray", false));
    expect(sent()).toEqual([{ value: false }, { value: true }, { value: false }]);
  });
});
