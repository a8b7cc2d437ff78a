import { describe, expect, it } from "vitest";
import { newChunkMemory, streamChunks, type ChunkRow } from "./streamChunks";

// Written out here, so that a change of them in the code shows in this test.
const CHUNK_ROWS = 40;

const rows = (keys: string[], separators: string[] = []): ChunkRow[] =>
  keys.map((key) => ({ key, separator: separators.includes(key) ? "Сегодня" : null }));
const keys = (n: number, prefix = "k") => Array.from({ length: n }, (_, i) => `${prefix}${i}`);
/** Which run each key is in. */
function runsOf(list: ChunkRow[], memory = newChunkMemory()) {
  const runs = new Map<string, number>();
  for (const chunk of streamChunks(list, memory)) for (let i = chunk.start; i < chunk.end; i++) runs.set(list[i].key, chunk.id);
  return runs;
}

describe("stream runs", () => {
  it("fills runs up to their size, and a new day opens one", () => {
    const list = rows(keys(CHUNK_ROWS + 5), ["k3"]);
    const chunks = streamChunks(list, newChunkMemory());
    expect(chunks.map((c) => [c.start, c.end])).toEqual([
      [0, 3],
      [3, 3 + CHUNK_ROWS],
      [3 + CHUNK_ROWS, CHUNK_ROWS + 5],
    ]);
  });

  it("keeps every row in its run when messages arrive, go, or a stored one replaces an optimistic one", () => {
    const memory = newChunkMemory();
    const first = runsOf(rows(keys(CHUNK_ROWS + 10)), memory);
    const later = keys(CHUNK_ROWS + 30).filter((key) => key !== "k2" && key !== "k45");
    const second = runsOf(rows(later), memory);
    for (const key of later.slice(0, CHUNK_ROWS + 8)) expect(second.get(key)).toBe(first.get(key));
    expect(new Set(second.values()).size).toBe(2);
  });

  it("never gives one run two places when the order changes", () => {
    const memory = newChunkMemory();
    streamChunks(rows(["a", "b", "c", "d"], ["c"]), memory);
    const chunks = streamChunks(rows(["a", "c", "b", "d"], ["c"]), memory);
    const ids = chunks.map((c) => c.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(chunks.at(-1)!.end).toBe(4);
  });
});
