import { afterEach, describe, expect, it, vi } from "vitest";
import { detectShell, type WeftBridge } from "./shell";
import { fakeBridge, Rejection, setPage } from "./shell.fixture";

/** Loads a fresh copy of the bridge, since shell detection happens once at load. */
async function loadShell(bridge: WeftBridge | undefined, userAgent?: string) {
  setPage(bridge, userAgent);
  return import("./shell");
}

afterEach(() => {
  delete window.__WEFT__;
  vi.restoreAllMocks();
});

describe("shell detection", () => {
  const bridge = fakeBridge().bridge;
  it.each([
    ["no window", undefined, "", false, false],
    ["a browser", {}, "Mozilla/5.0 (X11; Linux x86_64)", false, false],
    ["the desktop shell", { __WEFT__: bridge }, "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit", true, true],
    ["the shell on Android", { __WEFT__: bridge }, "Mozilla/5.0 (Linux; ANDROID 14)", false, true],
    ["the shell on an iPhone", { __WEFT__: bridge }, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)", false, true],
    ["the shell on an iPad", { __WEFT__: bridge }, "Mozilla/5.0 (ipad; CPU OS 17_0)", false, true],
  ])("%s", (_, extra, userAgent, inShell, anyPlatform) => {
    const win = extra && ({ ...extra, navigator: { userAgent } } as unknown as Window);
    expect(detectShell(win)).toEqual({ inShell, inShellAnyPlatform: anyPlatform });
  });
});

describe("shell bridge inside the shell", () => {
  it("sends the shell commands with their arguments", async () => {
    const { bridge, invoke } = fakeBridge();
    const shell = await loadShell(bridge);
    shell.setCloseToTray(false);
    shell.showMainWindow();
    expect(invoke.mock.calls).toEqual([["set_close_to_tray", { value: false }], ["show_main_window", undefined]]);
  });

  it.each([
    ["a true answer", true, true],
    ["a false answer", false, false],
    ["a non-boolean answer", "yes", false],
    ["a failure", new Rejection("no such command"), false],
  ])("launchedAtLogin and isAutostartEnabled read %s", async (_, answer, expected) => {
    const shell = await loadShell(fakeBridge({ launched_at_login: answer, "autostart.is_enabled": answer }).bridge);
    expect(await shell.launchedAtLogin()).toBe(expected);
    expect(await shell.isAutostartEnabled()).toBe(expected);
  });

  it("swallows failures of the fire-and-forget commands", async () => {
    const { bridge } = fakeBridge({ set_close_to_tray: new Rejection("x"), show_main_window: new Rejection("y") });
    const shell = await loadShell(bridge);
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    shell.setCloseToTray(true);
    shell.showMainWindow();
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
  });

  it("switches start at log-on and hands its failure to the caller as an Error", async () => {
    const { bridge, invoke } = fakeBridge({ "autostart.disable": new Rejection("registry is read-only") });
    const shell = await loadShell(bridge);
    await shell.setAutostart(true);
    expect(invoke).toHaveBeenLastCalledWith("autostart.enable", undefined);
    const failure = await shell.setAutostart(false).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe("registry is read-only");
  });
});

describe("shell bridge outside the shell", () => {
  it.each([
    ["in a browser", undefined, undefined],
    ["in the shell on a tablet", fakeBridge(), "Mozilla/5.0 (iPad; CPU OS 17_0)"],
  ])("does nothing %s", async (_, fake, userAgent) => {
    const shell = await loadShell(fake?.bridge, userAgent);
    shell.setCloseToTray(true);
    shell.showMainWindow();
    await shell.setAutostart(true);
    expect(await shell.launchedAtLogin()).toBe(false);
    expect(await shell.isAutostartEnabled()).toBe(false);
    expect(shell.inShell).toBe(false);
    expect(shell.inShellAnyPlatform).toBe(fake !== undefined);
    if (fake) expect(fake.invoke).not.toHaveBeenCalled();
  });
});
