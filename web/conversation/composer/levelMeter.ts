// The recording meter: a decaying root-mean-square level of the microphone,
// read on every animation frame.
import { meterLevel } from "../../foundation/services/audioLevel";

const REC_BARS = 14;
const FFT_SIZE = 256;
const GAIN = 2.6;
const DECAY = 0.82;

/** The next level from one frame of byte time-domain samples (128 is silence). */
export const nextLevel = (samples: Uint8Array, previous: number): number => meterLevel(samples, previous, GAIN, DECAY);

/** Per bar: lit or not, and its vertical scale. */
export function meterBars(level: number): { lit: boolean; scale: number }[] {
  const lit = Math.round(Math.min(1, level) * REC_BARS);
  return Array.from({ length: REC_BARS }, (_, i) =>
    i < lit ? { lit: true, scale: 1 + (i / REC_BARS) * 3.2 } : { lit: false, scale: 1 },
  );
}

/**
 * Starts measuring the stream; the returned function stops it and reports 0.
 * Without audio analysis the recording goes on with a still meter.
 */
export function startLevelMeter(stream: MediaStream, onLevel: (level: number) => void): () => void {
  let context: AudioContext | undefined;
  let analyser: AnalyserNode;
  try {
    context = new AudioContext();
    analyser = context.createAnalyser();
    analyser.fftSize = FFT_SIZE;
    context.createMediaStreamSource(stream).connect(analyser);
  } catch {
    context?.close().catch(() => {});
    return () => onLevel(0);
  }
  const open = context;
  // a context made after the press that started the recording may begin suspended
  if (open.state === "suspended") open.resume().catch(() => {});
  const samples = new Uint8Array(analyser.frequencyBinCount);
  let level = 0;
  let frame = 0;
  const tick = () => {
    analyser.getByteTimeDomainData(samples);
    level = nextLevel(samples, level);
    onLevel(level);
    frame = requestAnimationFrame(tick);
  };
  frame = requestAnimationFrame(tick);
  return () => {
    cancelAnimationFrame(frame);
    open.close().catch(() => {});
    onLevel(0);
  };
}
