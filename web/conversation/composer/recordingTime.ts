/** Whole seconds as minutes and two-digit seconds: 0:07, 1:05, 12:00. */
export function recordingTime(ms: number): string {
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
