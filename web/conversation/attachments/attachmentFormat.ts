// Sizes, durations and names of attachments.

interface MediaSize {
  width?: number | null;
  height?: number | null;
}

const DEFAULT_RATIO = 0.62;
const HEIGHT_ALLOWANCE = 1.15;

/** The box of a medium in a box W wide: never enlarged, at most W wide and 1.15 × W high. */
export function fitMediaBox(att: MediaSize, W: number): { width: number; height: number } {
  const { width, height } = att;
  if (!width || !height || width <= 0 || height <= 0) return { width: W, height: Math.round(W * DEFAULT_RATIO) };
  const s = Math.min(W / width, (W * HEIGHT_ALLOWANCE) / height, 1);
  return { width: Math.round(width * s), height: Math.round(height * s) };
}

export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} Б`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} КБ`;
  // bytes × 10 over a power of two is exact, so halves round up as they should
  return `${(Math.round((bytes * 10) / (1024 * 1024)) / 10).toFixed(1)} МБ`;
}

/** Minutes and two-digit seconds of a number of seconds; "0:00" for anything that is not one. */
export function formatDuration(seconds: number): string {
  const t = Number.isFinite(seconds) ? Math.max(0, Math.round(seconds)) : 0;
  return `${Math.floor(t / 60)}:${String(t % 60).padStart(2, "0")}`;
}

/** The extension of a file name (at most 4 characters), or an empty text. */
export function fileExt(filename: string): string {
  const dot = filename.lastIndexOf(".");
  if (dot <= 0) return "";
  const ext = filename.slice(dot + 1);
  return ext.length > 4 ? "" : ext;
}
