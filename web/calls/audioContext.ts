// One Web Audio context for the call screen's speaking meters, kept for the
// page's life (the composer's recording meter opens and closes one of its own).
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
