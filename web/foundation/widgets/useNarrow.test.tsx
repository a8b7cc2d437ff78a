import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useNarrow } from "./useNarrow";

// Written out here, so that a change of them in the code shows in this test.
const NARROW_QUERY = "(max-width: 760px)";

/** A media query list whose match the test flips. */
function stubMatchMedia(initial: boolean) {
  const listeners = new Set<() => void>();
  const list = {
    matches: initial,
    addEventListener: (_: string, cb: () => void) => listeners.add(cb),
    removeEventListener: (_: string, cb: () => void) => listeners.delete(cb),
  };
  const matchMedia = vi.fn(() => list);
  vi.stubGlobal("matchMedia", matchMedia);
  return {
    matchMedia,
    listeners,
    set: (value: boolean) => act(() => ((list.matches = value), listeners.forEach((cb) => cb()))),
  };
}

const renders: boolean[] = [];
function Probe() {
  renders.push(useNarrow());
  return null;
}

afterEach(() => {
  cleanup();
  renders.length = 0;
  vi.unstubAllGlobals();
});

describe("useNarrow", () => {
  it("is right at the first render and follows the query's changes until unmounted", () => {
    const media = stubMatchMedia(true);
    const { unmount } = render(<Probe />);
    expect(renders[0]).toBe(true);
    expect(media.matchMedia).toHaveBeenCalledWith(NARROW_QUERY);
    media.set(false);
    expect(renders.at(-1)).toBe(false);
    media.set(true);
    expect(renders.at(-1)).toBe(true);
    unmount();
    expect(media.listeners.size).toBe(0);
  });

  it("is false where the page has no media queries", () => {
    vi.stubGlobal("matchMedia", undefined);
    render(<Probe />);
    expect(renders).toEqual([false]);
  });
});
