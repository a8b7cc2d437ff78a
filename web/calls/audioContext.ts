// One Web Audio context for the whole page, shared by every level meter.
let sharedAudioContext: AudioContext | null = null;

export function getAudioContext(): AudioContext | null {
  if (!sharedAudioContext || sharedAudioContext.state === "closed") {
    if (typeof AudioContext !== "function") return null;
    try {
      sharedAudioContext = new AudioContext();
    } catch {
      return null;
    }
  }
  if (sharedAudioContext.state === "suspended") void sharedAudioContext.resume().catch(() => {});
  return sharedAudioContext;
}
