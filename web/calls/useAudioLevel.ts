import { useEffect, useState } from "react";
import { meterLevel } from "../foundation/services/audioLevel";
import { getAudioContext } from "./audioContext";

const FFT_SIZE = 512;
const SMOOTHING = 0.6;
const GAIN = 3.4;
const DECAY = 0.86;

/** The speaking level from one frame of time-domain bytes, at most 1. */
const nextLevel = (samples: Uint8Array, previous: number) => Math.min(1, meterLevel(samples, previous, GAIN, DECAY));

/** The speaking level of the stream's audio, 0 to 1, measured once per animation frame. */
export function useAudioLevel(stream: MediaStream | null, enabled: boolean): number {
  const [level, setLevel] = useState(0);
  // The remote stream is filled in place: its audio track arrives after the
  // stream, and only a render tells of it.
  const audioTrack = stream?.getAudioTracks()[0] ?? null;
  useEffect(() => {
    if (!stream || !enabled || !audioTrack) {
      setLevel(0);
      return;
    }
    const context = getAudioContext();
    if (!context) return;
    let source: MediaStreamAudioSourceNode;
    try {
      source = context.createMediaStreamSource(stream);
    } catch {
      return;
    }
    const analyser = context.createAnalyser();
    analyser.fftSize = FFT_SIZE;
    analyser.smoothingTimeConstant = SMOOTHING;
    // Measured only: never connected to the speakers.
    source.connect(analyser);
    const buffer = new Uint8Array(analyser.frequencyBinCount);
    let current = 0;
    let frame = 0;
    const tick = () => {
      analyser.getByteTimeDomainData(buffer);
      const next = nextLevel(buffer, current);
      if (next !== current) {
        current = next;
        setLevel(next);
      }
      frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(frame);
      source.disconnect();
      analyser.disconnect();
    };
  }, [stream, enabled, audioTrack]);
  return level;
}
