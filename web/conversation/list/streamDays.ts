// The stream's runs by day, a box each, so that a day's label sticks over that
// day's rows only and the next day's label takes over from it: labels in one
// box all stayed at the top, one over another, the earlier ones showing round
// and through the current one. A day's box is known by its date, which stays
// when older rows of that day come in above or newer ones below, so the box and
// its runs are kept.
import { timeOf } from "./dates";
import { dayKey, type RowInfo, type RowMessage } from "./rows";
import type { Chunk } from "./streamChunks";

export interface StreamDay {
  key: string;
  chunks: Chunk[];
}

export function streamDays(
  chunks: readonly Chunk[],
  rows: readonly Pick<RowInfo, "separator">[],
  messages: readonly Pick<RowMessage, "created_at">[],
): StreamDay[] {
  const days: StreamDay[] = [];
  const seen = new Map<string, number>();
  for (const chunk of chunks) {
    const opening = rows[chunk.start].separator;
    if (opening !== null || days.length === 0) {
      const date = opening === null ? "undated" : String(dayKey(timeOf(messages[chunk.start].created_at)));
      // a day met again further on (rows out of time order) is a box of its own
      const again = seen.get(date) ?? 0;
      seen.set(date, again + 1);
      days.push({ key: again ? `${date}.${again}` : date, chunks: [] });
    }
    days[days.length - 1].chunks.push(chunk);
  }
  return days;
}
