import { describe, expect, it } from "vitest";
import { isSendKey } from "./sendKeys";

const press = (key: string, mods = "") => ({
  key,
  shiftKey: mods.includes("shift"),
  ctrlKey: mods.includes("ctrl"),
  metaKey: mods.includes("meta"),
});

describe("send keys", () => {
  it.each([
    // key, modifiers, send-on-Enter, sends
    ["Enter", "", true, true],
    ["Enter", "ctrl", true, true],
    ["Enter", "shift", true, false],
    ["Enter", "ctrl shift", true, false],
    ["Enter", "", false, false],
    ["Enter", "shift", false, false],
    ["Enter", "ctrl", false, true],
    ["Enter", "meta", false, true],
    ["a", "ctrl", true, false],
    ["a", "ctrl", false, false],
  ])("%s with [%s], send-on-Enter %s: sends %s", (key, mods, sendOnEnter, sends) => {
    expect(isSendKey(press(key, mods), sendOnEnter)).toBe(sends);
  });
});
