// The link-quality meter: one sample of the connection's statistics against the previous one.
import type { CallQuality } from "./types";

export const QUALITY_SAMPLE_MS = 3000;

export interface LossCounters {
  lost: number;
  total: number;
}

export const FRESH_COUNTERS: LossCounters = Object.freeze({ lost: 0, total: 0 });

interface StatsEntry {
  type?: string;
  nominated?: boolean;
  currentRoundTripTime?: number;
  packetsLost?: number;
  packetsReceived?: number;
}

/** Rates one statistics report; answers the quality and the counters for the next sample. */
export function rateSample(
  report: Iterable<StatsEntry>,
  previous: LossCounters,
): { quality: CallQuality; counters: LossCounters } {
  let rtt = 0;
  let lost = 0;
  let received = 0;
  for (const entry of report) {
    if (entry.type === "candidate-pair" && entry.nominated && entry.currentRoundTripTime) {
      rtt = Math.max(rtt, entry.currentRoundTripTime);
    } else if (entry.type === "inbound-rtp") {
      lost += entry.packetsLost ?? 0;
      received += entry.packetsReceived ?? 0;
    }
  }
  const total = lost + received;
  const newPackets = total - previous.total;
  const loss = newPackets > 0 ? Math.max(0, lost - previous.lost) / newPackets : 0;
  const quality: CallQuality =
    rtt > 0.4 || loss > 0.08 ? "poor" : rtt > 0.18 || loss > 0.02 ? "fair" : "good";
  return { quality, counters: { lost, total } };
}
