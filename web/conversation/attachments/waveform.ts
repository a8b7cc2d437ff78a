// Bars of a voice message drawn from its file id alone (no audio decoding), so
// every view of one message draws the same bars.

export const WAVE_BARS = 30;

export function waveform(id: string): number[] {
  let h = 0;
  for (let i = 0; i < id.length; i++) h = (h * 31 + id.charCodeAt(i)) % 2 ** 32;
  const bars: number[] = [];
  for (let r = 0; r < WAVE_BARS; r++) {
    // The product is formed in doubles (rounded above 2^53) and only then cut to
    // 32 bits, not multiplied as 32-bit integers: that gives other bars.
    h = (h * 1103515245 + 12345) >>> 0;
    const s = ((h >>> 16) % 100) / 100;
    const envelope = Math.sin((Math.PI * (r + 0.5)) / WAVE_BARS) * 0.5 + 0.5;
    bars.push(0.22 + s * 0.78 * envelope);
  }
  return bars;
}
