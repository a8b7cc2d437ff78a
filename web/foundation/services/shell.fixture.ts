// Test helpers: a fake of the framework's page object `window.__WEFT__`, and a
// fresh load of modules that read the page once when they load.
import { vi } from "vitest";
import type { WeftBridge } from "./shell";

/** An answer that the fake rejects with (the framework rejects with a string). */
export class Rejection {
  constructor(readonly reason: unknown) {}
}

export type Answers = Record<string, unknown | Rejection | (() => unknown)>;

export function fakeBridge(answers: Answers = {}) {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const unlisten = vi.fn();
  let confirm: () => void = () => {};
  let holdListen = false;

  const invoke = vi.fn((cmd: string, args?: Record<string, unknown>) => {
    void args;
    const entry = answers[cmd];
    const answer = typeof entry === "function" ? (entry as () => unknown)() : entry;
    return answer instanceof Rejection ? Promise.reject(answer.reason) : Promise.resolve(answer ?? null);
  });
  const listen = vi.fn((event: string, callback: (payload: unknown) => void) => {
    const set = listeners.get(event) ?? new Set();
    listeners.set(event, set);
    set.add(callback);
    const stop = () => {
      set.delete(callback);
      unlisten();
    };
    if (!holdListen) return Promise.resolve(stop);
    return new Promise<() => void>((resolve) => (confirm = () => resolve(stop)));
  });
  const bridge: WeftBridge = { label: "main", invoke, listen };

  return {
    bridge,
    invoke,
    listen,
    unlisten,
    /** Names of the commands invoked so far, in order. */
    commands: () => invoke.mock.calls.map(([cmd]) => cmd),
    emit: (event: string, payload: unknown = null) => listeners.get(event)?.forEach((cb) => cb(payload)),
    listenerCount: (event: string) => listeners.get(event)?.size ?? 0,
    /** From now on subscriptions stay unconfirmed until `confirmListen` is called. */
    holdListen: () => (holdListen = true),
    confirmListen: () => confirm(),
  };
}

export type FakeBridge = ReturnType<typeof fakeBridge>;

export const DESKTOP_AGENT = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15";

/** Installs (or removes) the fake and the user agent, then clears the module cache for a fresh load. */
export function setPage(bridge: WeftBridge | undefined, userAgent = DESKTOP_AGENT) {
  vi.resetModules();
  if (bridge) window.__WEFT__ = bridge;
  else delete window.__WEFT__;
  vi.spyOn(window.navigator, "userAgent", "get").mockReturnValue(userAgent);
}
