import { renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useGrowth } from "./useGrowth";

type Step = [chat: string | null, length: number, loading: boolean];

describe("useGrowth", () => {
  it.each<[string, Step[], { grew: number; freshFrom: number; len: number }]>([
    ["a history that loads into an empty list is not fresh", [["a", 0, true], ["a", 60, false]], { grew: 60, freshFrom: -1, len: 60 }],
    ["arrivals after it are fresh from the old end", [["a", 60, false], ["a", 63, false]], { grew: 3, freshFrom: 60, len: 63 }],
    ["growth while loading is not fresh", [["a", 5, false], ["a", 9, true]], { grew: 4, freshFrom: -1, len: 9 }],
    ["a shorter list grew by nothing", [["a", 9, false], ["a", 8, false]], { grew: 0, freshFrom: -1, len: 8 }],
    ["another chat starts over at its length", [["a", 9, false], ["a", 12, false], ["b", 40, false]], { grew: 0, freshFrom: -1, len: 40 }],
    ["an unchanged length keeps the record", [["a", 9, false], ["a", 12, false], ["a", 12, false]], { grew: 3, freshFrom: 9, len: 12 }],
  ])("%s", (_, steps, expected) => {
    const [first, ...rest] = steps;
    const { result, rerender } = renderHook(({ step }) => useGrowth(...step), { initialProps: { step: first } });
    for (const step of rest) rerender({ step });
    expect(result.current).toMatchObject(expected);
  });
});
