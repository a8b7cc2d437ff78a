import { describe, expect, it } from "vitest";
import { streamDays } from "./streamDays";

const at = (day: number, hour = 12) => new Date(2025, 2, day, hour).toISOString();
/** A stream of runs: each run written as the days of its rows (null for a row of no known time). */
function stream(runs: (number | null)[][]) {
  const rows: { separator: string | null }[] = [];
  const messages: { created_at: string }[] = [];
  let previous: number | null = null;
  const chunks = runs.map((days, id) => {
    const start = rows.length;
    for (const day of days) {
      rows.push({ separator: day !== null && day !== previous ? `day ${day}` : null });
      messages.push({ created_at: day === null ? "soon" : at(day) });
      previous = day;
    }
    return { id, start, end: rows.length };
  });
  return streamDays(chunks, rows, messages).map((day) => [day.key, day.chunks.map((c) => c.id)]);
}
const key = (day: number) => String(2025 * 10_000 + 2 * 100 + day);

describe("stream days", () => {
  it.each([
    ["a day a run", [[3], [4], [5]], [[key(3), [0]], [key(4), [1]], [key(5), [2]]]],
    ["a day of several runs", [[3, 3], [3], [4]], [[key(3), [0, 1]], [key(4), [2]]]],
    // a day boundary that moved inside a run stays in that run's day
    ["a run that holds the next day's start", [[3, 4], [4]], [[key(3), [0, 1]]]],
    ["rows of no known time first", [[null], [3]], [["undated", [0]], [key(3), [1]]]],
    ["a day met again after another", [[3], [4], [3]], [[key(3), [0]], [key(4), [1]], [`${key(3)}.1`, [2]]]],
  ])("%s", (_name, runs, days) => {
    expect(stream(runs)).toEqual(days);
  });

  it("keeps a day's key when older rows of that day come in above it", () => {
    expect(stream([[3, 3], [4]])[0][0]).toBe(stream([[3], [3, 3], [4]])[0][0]);
  });
});
