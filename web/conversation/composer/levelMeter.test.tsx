import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { meterBars, nextLevel, startLevelMeter } from "./levelMeter";
import { RecMeter } from "./RecMeter";

const samples = (...bytes: number[]) => Uint8Array.from(bytes);

afterEach(cleanup);

describe("meter level", () => {
  it.each([
    ["silence", samples(128, 128, 128, 128), 0, 0],
    ["a full swing", samples(0, 0, 0, 0), 0, 2.6],
    ["half swings", samples(64, 192, 64, 192), 0, 1.3],
    ["silence after a peak decays", samples(128, 128), 1, 0.82],
    ["a quiet frame after a peak keeps the decay", samples(120, 136), 1, 0.82],
  ])("%s", (_, frame, previous, level) => {
    expect(nextLevel(frame, previous)).toBeCloseTo(level, 10);
  });
});

describe("meter bars", () => {
  it.each([
    [0, 0],
    [0.5, 7],
    [0.99, 14],
    [1, 14],
    [3, 14],
  ])("level %d lights %i of the 14 bars", (level, lit) => {
    const bars = meterBars(level);
    expect(bars).toHaveLength(14);
    expect(bars.filter((b) => b.lit)).toHaveLength(lit);
    expect(bars.slice(lit).every((b) => !b.lit && b.scale === 1)).toBe(true);
  });

  it("grows the lit bars from 1 upwards, bar 13 to 1 + 13 / 14 × 3.2", () => {
    const bars = meterBars(1);
    expect(bars[0].scale).toBe(1);
    expect(bars[13].scale).toBeCloseTo(1 + (13 / 14) * 3.2, 12);
    render(<RecMeter level={1} />);
    const drawn = [...document.querySelectorAll(".rec-meter i")] as HTMLElement[];
    expect(drawn.map((i) => i.className)).toEqual(Array(14).fill("lit"));
    expect(drawn[13].style.transform).toBe(`scaleY(${1 + (13 / 14) * 3.2})`);
    expect(document.querySelector(".rec-meter")!.getAttribute("aria-hidden")).toBe("true");
  });
});

describe("level meter on a stream", () => {
  it("reports levels on animation frames and 0 once stopped, closing the audio context", () => {
    const frames: FrameRequestCallback[] = [];
    let frameId = 0;
    vi.stubGlobal("requestAnimationFrame", (cb: FrameRequestCallback) => {
      frames.push(cb);
      return ++frameId;
    });
    const cancelFrame = vi.fn();
    vi.stubGlobal("cancelAnimationFrame", cancelFrame);
    const close = vi.fn(() => Promise.reject(new Error("closed already")));
    const analyser = {
      fftSize: 0,
      frequencyBinCount: 128,
      getByteTimeDomainData: (buf: Uint8Array) => buf.fill(0),
    };
    const connect = vi.fn();
    vi.stubGlobal(
      "AudioContext",
      class {
        createAnalyser = () => analyser;
        createMediaStreamSource = () => ({ connect });
        close = close;
      },
    );
    const levels: number[] = [];
    const stop = startLevelMeter({} as MediaStream, (l) => levels.push(l));
    expect([analyser.fftSize, connect.mock.calls[0][0]]).toEqual([256, analyser]);
    frames.shift()!(0);
    frames.shift()!(0);
    expect(levels).toEqual([2.6, 2.6]);
    stop();
    expect(cancelFrame).toHaveBeenCalledWith(3);
    expect(close).toHaveBeenCalled();
    expect(levels.at(-1)).toBe(0);
  });

  it("without audio analysis leaves the meter still", () => {
    vi.stubGlobal(
      "AudioContext",
      class {
        constructor() {
          throw new Error("no audio");
        }
      },
    );
    const levels: number[] = [];
    const stop = startLevelMeter({} as MediaStream, (l) => levels.push(l));
    stop();
    expect(levels).toEqual([0]);
  });
});
