import { describe, expect, it } from "vitest";
import { recordingTime } from "./recordingTime";

describe("recording time", () => {
  it.each([
    [0, "0:00"],
    [999, "0:00"],
    [7_900, "0:07"],
    [59_999, "0:59"],
    [65_000, "1:05"],
    [720_000, "12:00"],
  ])("%i ms reads %s", (ms, text) => expect(recordingTime(ms)).toBe(text));
});
