import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

type Prefs = typeof import("./prefs");

// The record is read from storage once, when the module loads.
async function load(stored?: string): Promise<Prefs> {
  if (stored !== undefined) localStorage.setItem("merovin_prefs", stored);
  vi.resetModules();
  return import("./prefs");
}

const root = document.documentElement;
const css = (name: string) => root.style.getPropertyValue(name);
const stored = () => JSON.parse(localStorage.getItem("merovin_prefs")!);

function setWindowWidth(width: number) {
  Object.defineProperty(window, "innerWidth", { value: width, configurable: true });
}

function refuseWrites() {
  return vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new DOMException("full", "QuotaExceededError");
  });
}

beforeEach(() => {
  localStorage.clear();
  root.removeAttribute("style");
  root.removeAttribute("class");
  root.removeAttribute("data-theme");
  root.removeAttribute("data-bubble");
  setWindowWidth(1180);
});
afterEach(() => localStorage.clear());

describe("loading", () => {
  test("first start: the defaults; the first change stores all 36 fields in their order", async () => {
    const p = await load();
    expect(p.getPrefs()).toEqual(p.DEFAULT_PREFS);
    expect(Object.keys(p.DEFAULT_PREFS)).toHaveLength(36);
    p.setPref("compact", true);
    expect(Object.keys(stored())).toEqual(Object.keys(p.DEFAULT_PREFS));
    expect(stored().compact).toBe(true);
  });

  test.each([
    ["empty text", ""],
    ["empty object", "{}"],
    ["not JSON", "{oops"],
    ["null", "null"],
    ["a list", "[1,2]"],
    ["a number", "5"],
  ])("a stored %s gives the defaults", async (_case, text) => {
    const p = await load(text);
    expect(p.getPrefs()).toEqual(p.DEFAULT_PREFS);
    expect(localStorage.getItem("merovin_prefs")).toBe(text); // until the next save
  });

  test("stored fields win; missing ones take their default; unknown ones survive saves until a reset", async () => {
    const p = await load(JSON.stringify({ theme: "abyss", volume: 0.2, legacyField: { a: 1 }, screenSmooth: undefined }));
    expect(p.getPrefs()).toMatchObject({ theme: "abyss", volume: 0.2, screenSmooth: true, legacyField: { a: 1 } });
    p.setPref("accent", "mint");
    expect(stored().legacyField).toEqual({ a: 1 });
    expect(Object.keys(stored()).at(-1)).toBe("legacyField");
    p.resetPrefs();
    expect(stored()).toEqual(p.DEFAULT_PREFS);
  });

  test("a stored __proto__ field stays a plain field and changes no prototype", async () => {
    const p = await load('{"__proto__":{"polluted":true},"theme":"slate"}');
    expect(p.getPrefs().theme).toBe("slate");
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(Object.getPrototypeOf(p.getPrefs())).toBe(Object.prototype);
  });
});

describe("changing and subscribing", () => {
  test("each change is a new record; subscribers run in order after the page is updated, duplicates once", async () => {
    const p = await load();
    const before = p.getPrefs();
    const order: string[] = [];
    const first = () => order.push("first:" + root.style.getPropertyValue("--accent"));
    p.subscribePrefs(first);
    p.subscribePrefs(first);
    const unsubscribe = p.subscribePrefs(() => order.push("second:" + p.getPrefs().accent));
    p.setPref("accent", "ocean");
    expect(order).toEqual(["first:#0ea5e9", "second:ocean"]);
    expect(p.getPrefs()).not.toBe(before);
    expect(before.accent).toBe("violet");

    unsubscribe();
    p.setPref("accent", "ocean"); // the same value still saves and announces
    expect(order).toEqual(["first:#0ea5e9", "second:ocean", "first:#0ea5e9"]);
  });

  test("usePrefs renders the view again on every change", async () => {
    const p = await load();
    function Theme() {
      return <span>{p.usePrefs().theme}</span>;
    }
    render(<Theme />);
    expect(screen.getByText("midnight")).toBeTruthy();
    act(() => p.setPref("theme", "slate"));
    expect(screen.getByText("slate")).toBeTruthy();
  });

  test("a full storage: the change still holds, is applied and announced; the caller learns it was not stored", async () => {
    const p = await load();
    const heard = vi.fn();
    p.subscribePrefs(heard);
    refuseWrites();
    expect(p.setPref("theme", "abyss")).toBe(false);
    expect(p.getPrefs().theme).toBe("abyss");
    expect(root.getAttribute("data-theme")).toBe("abyss");
    expect(heard).toHaveBeenCalledTimes(1);
    expect(p.resetPrefs()).toBe(false);
    vi.restoreAllMocks();
    expect(p.setPref("compact", true)).toBe(true);
  });
});

describe("applying to the page", () => {
  test("accent, font scale, sidebar, theme and bubble attributes", async () => {
    const p = await load(JSON.stringify({ accent: "sunset", fontScale: 1.15, sidebarWidth: 500, theme: "slate", bubbleStyle: "soft" }));
    root.classList.add("has-titlebar");
    p.applyPrefs();
    expect([css("--accent"), css("--accent-2"), css("--accent-grad")]).toEqual([
      "#fb923c",
      "#ef4444",
      "linear-gradient(135deg, #fb923c, #ef4444)",
    ]);
    expect(css("--font-scale")).toBe("1.15");
    expect(css("--sidebar-w")).toBe("460px");
    expect([root.dataset.theme, root.dataset.bubble]).toEqual(["slate", "soft"]);
    expect(root.classList.contains("has-titlebar")).toBe(true);
  });

  test("the defaults are written too", async () => {
    const p = await load();
    p.applyPrefs();
    expect([root.dataset.theme, root.dataset.bubble, css("--font-scale"), css("--sidebar-w")]).toEqual([
      "midnight",
      "rounded",
      "1",
      "306px",
    ]);
  });

  test("values outside their tables or types are kept in the record but shown as the default", async () => {
    const p = await load(
      JSON.stringify({
        accent: "nope",
        theme: '"><img>',
        bubbleStyle: 3,
        fontScale: "9rem; color: red",
        sidebarWidth: "wide",
        compact: "yes",
        animations: 0,
        reduceBlur: "true",
      }),
    );
    p.applyPrefs();
    expect([css("--accent"), css("--accent-2")]).toEqual(["#6d5efc", "#b14ef5"]);
    expect(p.getPrefs().accent).toBe("nope");
    expect([root.dataset.theme, root.dataset.bubble, css("--font-scale"), css("--sidebar-w")]).toEqual([
      "midnight",
      "rounded",
      "1",
      "306px",
    ]);
    expect(root.className).toBe("");
  });

  test.each([
    ["compact", true, "compact"],
    ["animations", false, "no-anim"],
    ["reduceBlur", true, "no-blur"],
  ] as const)("%s = %s sets the class %s, and switching back removes it", async (field, value, cls) => {
    const p = await load();
    p.setPref(field, value);
    expect(root.classList.contains(cls)).toBe(true);
    p.setPref(field, !value);
    expect(root.classList.contains(cls)).toBe(false);
  });
});

describe("sidebar width and wallpapers", () => {
  test.each([
    [1180, 306, 306],
    [1180, 500, 460],
    [1180, 100, 232],
    [1180, 250.5, 251],
    [1180, 250.4, 250],
    [700, 306, 280],
    [600, 306, 232],
    [300, 460, 232],
  ])("window %i px: %d gives %d", async (width, wanted, shown) => {
    setWindowWidth(width);
    const p = await load();
    expect(p.clampSidebarWidth(wanted)).toBe(shown);
  });

  test("the clamp does not change the stored width, which returns when the window grows", async () => {
    const p = await load();
    p.setPref("sidebarWidth", 400);
    setWindowWidth(700);
    p.applySidebarWidth();
    expect(css("--sidebar-w")).toBe("280px");
    setWindowWidth(1180);
    p.applySidebarWidth();
    expect(css("--sidebar-w")).toBe("400px");
    expect(p.getPrefs().sidebarWidth).toBe(400);
  });

  test.each([
    ["none", ""],
    ["unknown", ""],
    ["dots", "radial-gradient(color-mix(in srgb, var(--border) 90%, transparent) 1px, transparent 1px)"],
  ])("wallpaperCss(%s)", async (id, expected) => {
    const p = await load();
    expect(p.wallpaperCss(id)).toBe(expected);
  });
});

describe("custom sounds", () => {
  const ringtone = "data:audio/wav;base64,UklGRg==";

  test("stored under merovin_sound_<id>, removed by null or empty text, each change announced", async () => {
    const p = await load();
    const heard = vi.fn();
    p.subscribePrefs(heard);
    p.setCustomSound("ringtone", ringtone);
    expect(localStorage.getItem("merovin_sound_ringtone")).toBe(ringtone);
    expect(p.customSound("ringtone")).toBe(ringtone);
    p.setCustomSound("ringtone", "");
    expect(localStorage.getItem("merovin_sound_ringtone")).toBeNull();
    expect(p.customSound("ringtone")).toBeNull();
    p.setCustomSound("message", ringtone);
    p.setCustomSound("message", null);
    expect(p.customSound("message")).toBeNull();
    expect(heard).toHaveBeenCalledTimes(4);
  });

  test("reset keeps the custom sounds", async () => {
    const p = await load();
    p.setCustomSound("ringtone", ringtone);
    p.resetPrefs();
    expect(localStorage.getItem("merovin_sound_ringtone")).toBe(ringtone);
  });

  test("a sound too big for the storage plays for this page and the caller learns it was not stored", async () => {
    const p = await load();
    refuseWrites();
    expect(p.setCustomSound("message", ringtone)).toBe(false);
    expect(p.customSound("message")).toBe(ringtone);
    expect(localStorage.getItem("merovin_sound_message")).toBeNull();
  });
});
