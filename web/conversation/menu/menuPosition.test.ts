import { describe, expect, it } from "vitest";
import { placeMenu } from "./menuPosition";

// a 200 × 150 menu in a 1000 × 700 window
describe("menu position", () => {
  it.each([
    ["in the open", 100, 100, 100, 100, "top left"],
    ["at the bottom-right corner", 995, 695, 792, 542, "bottom right"],
    ["near the right edge", 900, 100, 792, 100, "top right"],
    ["near the bottom edge", 100, 600, 100, 542, "bottom left"],
    ["exactly fitting the right margin", 792, 100, 792, 100, "top left"],
    ["one pixel past it", 793, 100, 792, 100, "top right"],
    ["at the top-left corner", 2, 3, 8, 8, "top left"],
  ])("%s (%i, %i) opens at (%i, %i) from the %s", (_, x, y, left, top, origin) => {
    expect(placeMenu(x, y, 200, 150, 1000, 700)).toEqual({ left, top, origin });
  });

  it("keeps a menu larger than the window at 8 px from the top left", () => {
    expect(placeMenu(50, 50, 400, 400, 300, 300)).toEqual({ left: 8, top: 8, origin: "bottom right" });
  });
});
