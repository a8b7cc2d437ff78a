// The bridge to the desktop shell. The framework injects `window.__WEFT__` into
// pages of its local origin only; in an ordinary browser, and in the shell on a
// phone or tablet user agent, every operation here does nothing.

export interface WeftBridge {
  readonly label: string;
  /** Resolves with the command's JSON answer; rejects with the error text. */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Resolves, once subscribed, with the function that ends the subscription. */
  listen(event: string, callback: (payload: unknown) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __WEFT__?: WeftBridge;
  }
}

const MOBILE_AGENT = /android|iphone|ipad/i;

export function detectShell(win: Window | undefined): { inShell: boolean; inShellAnyPlatform: boolean } {
  const present = win !== undefined && win.__WEFT__ !== undefined && win.__WEFT__ !== null;
  const mobile = present && MOBILE_AGENT.test(win.navigator.userAgent);
  return { inShell: present && !mobile, inShellAnyPlatform: present };
}

const detected = detectShell(typeof window === "undefined" ? undefined : window);
/** In the desktop shell on a desktop user agent: the bridge and the title bar work. */
export const inShell = detected.inShell;
/** The shell's object is present, whatever the user agent (the reload keys read this). */
export const inShellAnyPlatform = detected.inShellAnyPlatform;

function invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown> {
  // The framework rejects with a bare string; callers get a proper Error.
  return window.__WEFT__!.invoke(cmd, args).catch((reason: unknown) => {
    throw reason instanceof Error ? reason : new Error(String(reason));
  });
}

const ignore = () => {};

export function setCloseToTray(value: boolean): void {
  if (inShell) invoke("set_close_to_tray", { value }).catch(ignore);
}

export function showMainWindow(): void {
  if (inShell) invoke("show_main_window").catch(ignore);
}

export async function launchedAtLogin(): Promise<boolean> {
  if (!inShell) return false;
  return invoke("launched_at_login").then((answer) => answer === true, () => false);
}

export async function isAutostartEnabled(): Promise<boolean> {
  if (!inShell) return false;
  return invoke("autostart.is_enabled").then((answer) => answer === true, () => false);
}

/** Switches start at log-on; a failure reaches the caller. */
export async function setAutostart(on: boolean): Promise<void> {
  if (!inShell) return;
  await invoke(on ? "autostart.enable" : "autostart.disable");
}

// Window operations for the title bar, which exists only when inShell is true.

export function minimizeWindow(): void {
  invoke("window.minimize").catch(ignore);
}

export function toggleMaximizeWindow(): void {
  invoke("window.toggle_maximize").catch(ignore);
}

export function closeWindow(): void {
  invoke("window.close").catch(ignore);
}

export async function isWindowMaximized(): Promise<boolean> {
  return (await invoke("window.is_maximized")) === true;
}

export function onWindowResized(callback: () => void): Promise<() => void> {
  return window.__WEFT__!.listen("window:resized", () => callback());
}
