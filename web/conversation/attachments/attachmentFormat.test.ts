import { describe, expect, it } from "vitest";
import { fileExt, fitMediaBox, formatDuration, formatSize } from "./attachmentFormat";
import { WAVE_BARS, waveform } from "./waveform";

describe("formatSize", () => {
  it.each([
    [0, "0 Б"],
    [1023, "1023 Б"],
    [1024, "1 КБ"],
    [1535, "1 КБ"],
    [1536, "2 КБ"],
    [1_048_575, "1024 КБ"],
    [1_048_576, "1.0 МБ"],
    [1_101_005, "1.1 МБ"], // 1.05 МБ and a little: rounds up
    [1_101_004, "1.0 МБ"], // a little below 1.05 МБ
    [31_457_280, "30.0 МБ"],
  ])("%d bytes read %j", (bytes, text) => expect(formatSize(bytes)).toBe(text));
});

describe("formatDuration", () => {
  it.each([
    [0, "0:00"],
    [59.4, "0:59"],
    [59.5, "1:00"],
    [61, "1:01"],
    [600, "10:00"],
    [-3, "0:00"],
    [NaN, "0:00"],
    [Infinity, "0:00"],
  ])("%d s reads %j", (seconds, text) => expect(formatDuration(seconds)).toBe(text));
});

describe("fileExt", () => {
  it.each([
    ["report.pdf", "pdf"],
    [".bashrc", ""],
    ["archive.tar.gz", "gz"],
    ["photo.jpeg2000", ""],
    ["README", ""],
    ["trailing.", ""],
    ["Фото.JPEG", "JPEG"],
  ])("%j gives %j", (name, ext) => expect(fileExt(name)).toBe(ext));
});

describe("fitMediaBox", () => {
  it.each([
    [{ width: 1920, height: 1080 }, 340, [340, 191]],
    [{ width: 100, height: 100 }, 340, [100, 100]],
    [{ width: 1080, height: 1920 }, 340, [220, 391]],
    [{}, 340, [340, 211]],
    [{ width: 0, height: 500 }, 320, [320, 198]],
    [{ width: 512, height: null }, 180, [180, 112]],
    [{ width: 512, height: 512 }, 180, [180, 180]],
  ])("%j in %d gives %j", (size, W, [width, height]) => expect(fitMediaBox(size, W)).toEqual({ width, height }));
});

describe("waveform", () => {
  // Worked out apart from this code, with the same double arithmetic.
  it.each([
    ["a", { 0: 0.42930962169672154, 1: 0.45452490951015884, 2: 0.27891273131079797, 14: 0.2979465518554284, 29: 0.33901919665107694 }],
    [
      "f3c2b9e0-1d4a-4b8e-9c7f-2a6d5e4b3c21",
      { 0: 0.5606411490358408, 1: 0.2921615106185104, 14: 0.7266525870602845, 15: 0.7812151733590843, 29: 0.2815616534402122 },
    ],
    ["голос-7", { 0: 0.5031836058249761, 1: 0.22, 14: 0.6876793111325702, 15: 0.2823572414843427, 29: 0.3882685194032467 }],
  ])("bars of %j", (id, golden) => {
    const bars = waveform(id);
    expect(bars).toHaveLength(WAVE_BARS);
    for (const [index, value] of Object.entries(golden)) expect(bars[Number(index)]).toBeCloseTo(value, 12);
  });

  it("stays between 0.22 and 0.9922 and is the same for the same id", () => {
    const bars = waveform("x".repeat(40));
    expect(Math.min(...bars)).toBeGreaterThanOrEqual(0.22);
    expect(Math.max(...bars)).toBeLessThanOrEqual(0.9922);
    expect(waveform("x".repeat(40))).toEqual(bars);
  });
});
