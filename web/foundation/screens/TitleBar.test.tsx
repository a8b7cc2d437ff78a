import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeBridge, Rejection, setPage } from "../services/shell.fixture";

async function loadTitleBar(bridge = fakeBridge(), userAgent?: string) {
  setPage(bridge.bridge, userAgent);
  const { TitleBar } = await import("./TitleBar");
  return { TitleBar, bridge };
}

const flush = () => act(() => Promise.resolve());

afterEach(() => {
  cleanup();
  delete window.__WEFT__;
  vi.restoreAllMocks();
});

describe("title bar outside the shell", () => {
  it.each([
    ["a browser", undefined],
    ["the shell on a phone", "Mozilla/5.0 (Linux; Android 14; Pixel 8)"],
  ])("draws nothing in %s", async (_, userAgent) => {
    const bridge = fakeBridge();
    if (userAgent === undefined) setPage(undefined);
    else setPage(bridge.bridge, userAgent);
    const { TitleBar } = await import("./TitleBar");
    const { container } = render(<TitleBar />);
    await flush();
    expect(container.innerHTML).toBe("");
    expect(document.documentElement.classList.contains("has-titlebar")).toBe(false);
    expect(bridge.invoke).not.toHaveBeenCalled();
  });
});

describe("title bar inside the shell", () => {
  it("is the window's drag region with the brand and three buttons, and marks the root while mounted", async () => {
    const { TitleBar } = await loadTitleBar();
    const { container, unmount } = render(<TitleBar />);
    await flush();
    const bar = container.querySelector(".titlebar")!;
    expect(bar.hasAttribute("data-weft-drag-region")).toBe(true);
    expect(bar.querySelector(".titlebar-brand")!.getAttribute("aria-hidden")).toBe("true");
    expect(bar.querySelector(".titlebar-brand")!.textContent).toBe("Merovin");
    const buttons = [...bar.querySelectorAll("button")].map((b) => [b.className, b.title, b.getAttribute("aria-label")]);
    expect(buttons).toEqual([
      ["titlebar-btn", "Свернуть", "Свернуть"],
      ["titlebar-btn", "Развернуть", "Развернуть"],
      ["titlebar-btn close", "Закрыть", "Закрыть"],
    ]);
    expect(document.documentElement.classList.contains("has-titlebar")).toBe(true);
    unmount();
    expect(document.documentElement.classList.contains("has-titlebar")).toBe(false);
  });

  it("sends the window commands from its buttons and ignores their failures", async () => {
    const bridge = fakeBridge({
      "window.minimize": new Rejection("nope"),
      "window.toggle_maximize": new Rejection("nope"),
      "window.close": new Rejection("nope"),
    });
    const { TitleBar } = await loadTitleBar(bridge);
    render(<TitleBar />);
    await flush();
    for (const label of ["Свернуть", "Развернуть", "Закрыть"]) fireEvent.click(screen.getByLabelText(label));
    await flush();
    expect(bridge.commands().filter((cmd) => cmd !== "window.is_maximized")).toEqual([
      "window.minimize",
      "window.toggle_maximize",
      "window.close",
    ]);
  });

  it("follows the real maximised state on every resize and keeps it when the query fails", async () => {
    let state: unknown = true;
    const bridge = fakeBridge({ "window.is_maximized": () => state });
    const { TitleBar } = await loadTitleBar(bridge);
    render(<TitleBar />);
    await flush();
    expect(screen.getByLabelText("Восстановить").title).toBe("Восстановить");

    state = false;
    await act(async () => bridge.emit("window:resized"));
    expect(screen.getByLabelText("Развернуть")).toBeTruthy();

    state = true; // e.g. a double click on the bar
    await act(async () => bridge.emit("window:resized"));
    expect(screen.getByLabelText("Восстановить")).toBeTruthy();

    state = new Rejection("window gone");
    await act(async () => bridge.emit("window:resized"));
    expect(screen.getByLabelText("Восстановить")).toBeTruthy();
  });

  it("ends its subscription on unmount, also when the subscription is confirmed only afterwards", async () => {
    const early = fakeBridge();
    const first = await loadTitleBar(early);
    const mounted = render(<first.TitleBar />);
    await flush();
    mounted.unmount();
    expect(early.unlisten).toHaveBeenCalledTimes(1);
    cleanup();

    const late = fakeBridge();
    late.holdListen();
    const second = await loadTitleBar(late);
    const view = render(<second.TitleBar />);
    view.unmount();
    expect(late.unlisten).not.toHaveBeenCalled();
    late.confirmListen();
    await flush();
    expect(late.unlisten).toHaveBeenCalledTimes(1);
    expect(late.listenerCount("window:resized")).toBe(0);
  });

  // The engine keeps a button's hover when the window hides under the pointer.
  describe("hover after the window hid", () => {
    const setHidden = (hidden: boolean) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      fireEvent(document, new Event("visibilitychange"));
    };
    afterEach(() => {
      delete (document as { hidden?: boolean }).hidden;
    });

    it.each([
      ["the window loses the focus", () => fireEvent.blur(window)],
      ["the page is hidden", () => setHidden(true)],
    ])("is dropped when %s, until the pointer moves over the bar", async (_, hide) => {
      const { TitleBar } = await loadTitleBar();
      const { container } = render(<TitleBar />);
      await flush();
      const bar = container.querySelector(".titlebar")!;
      act(hide);
      act(() => setHidden(false));
      expect(bar.className).toBe("titlebar hover-stale");
      fireEvent.pointerMove(screen.getByLabelText("Закрыть"));
      expect(bar.className).toBe("titlebar");
    });
  });
});
