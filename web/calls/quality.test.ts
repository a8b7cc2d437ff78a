import { describe, expect, test } from "vitest";
import { FRESH_COUNTERS, rateSample } from "./quality";

const pair = (rtt: number, nominated = true) => ({ type: "candidate-pair", nominated, currentRoundTripTime: rtt });
const inbound = (lost?: number, received?: number) => ({ type: "inbound-rtp", packetsLost: lost, packetsReceived: received });

describe("rateSample", () => {
  test.each([
    ["no reports at all", [], FRESH_COUNTERS, "good"],
    ["rtt 0.18 s exactly", [pair(0.18)], FRESH_COUNTERS, "good"],
    ["rtt 0.19 s without loss", [pair(0.19), inbound(0, 50)], FRESH_COUNTERS, "fair"],
    ["rtt 0.41 s", [pair(0.41)], FRESH_COUNTERS, "poor"],
    ["the largest nominated rtt counts, unnominated pairs do not", [pair(0.05), pair(0.3), pair(0.9, false)], FRESH_COUNTERS, "fair"],
    ["9 lost and 91 received since the last sample", [inbound(19, 191)], { lost: 10, total: 110 }, "poor"],
    ["3 % loss", [inbound(3, 97)], FRESH_COUNTERS, "fair"],
    ["2 % loss exactly", [inbound(2, 98)], FRESH_COUNTERS, "good"],
    ["no packets since the last sample count as no loss", [inbound(50, 50)], { lost: 50, total: 100 }, "good"],
    ["loss summed over every inbound report, missing values count 0", [inbound(5), inbound(undefined, 45)], FRESH_COUNTERS, "poor"],
  ])("%s: %s", (_title, report, previous, quality) => {
    expect(rateSample(report, previous).quality).toBe(quality);
  });

  test("answers the totals for the next sample", () => {
    expect(rateSample([inbound(4, 96), inbound(1, 9)], FRESH_COUNTERS).counters).toEqual({ lost: 5, total: 110 });
  });
});
