import { describe, expect, it } from "vitest";
import { badgeText } from "./badge";

describe("badge", () => {
  it.each([
    [0, "0"],
    [99, "99"],
    [100, "99+"],
  ])("of %i reads %s", (count, text) => expect(badgeText(count)).toBe(text));
});
