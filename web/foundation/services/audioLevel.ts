/**
 * One step of a level meter: the root mean square of a frame of byte
 * time-domain samples (128 is silence), scaled by `gain`, or the previous level
 * decayed by `decay` when that is higher, so a peak falls back gradually.
 */
export function meterLevel(samples: Uint8Array, previous: number, gain: number, decay: number): number {
  let sum = 0;
  for (const byte of samples) {
    const value = (byte - 128) / 128;
    sum += value * value;
  }
  const rms = samples.length > 0 ? Math.sqrt(sum / samples.length) : 0;
  return Math.max(rms * gain, previous * decay);
}
