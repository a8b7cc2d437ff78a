// Splits the stream's rows into runs, each drawn as one memoised unit in a box
// of its own, so appending a message to a long list compares and lays out a few
// dozen runs instead of every row. A row stays in the run it first joined, so it
// never moves to another run (which would re-create it) when messages arrive or
// go. A new row that opens a day opens a run, so the day separator can stand
// outside the runs, where it stays sticky over all of its day (streamDays.ts).

const CHUNK_ROWS = 40;

export interface Chunk {
  id: number;
  start: number;
  end: number;
}

interface ChunkMemory {
  assigned: Map<string, number>;
  next: number;
}

export const newChunkMemory = (): ChunkMemory => ({ assigned: new Map(), next: 0 });

export interface ChunkRow {
  key: string;
  separator: string | null;
}

export function streamChunks(rows: readonly ChunkRow[], memory: ChunkMemory): Chunk[] {
  const chunks: Chunk[] = [];
  const closed = new Set<number>();
  let current: Chunk | null = null;
  for (let i = 0; i < rows.length; i++) {
    const { key, separator } = rows[i];
    let id = memory.assigned.get(key);
    // A new row joins the run before it while that has room; a row whose run
    // was already left behind (the order changed) starts over like a new one.
    if (id === undefined || closed.has(id)) {
      const room: boolean = current !== null && current.end - current.start < CHUNK_ROWS && separator === null;
      id = room ? current!.id : memory.next++;
      memory.assigned.set(key, id);
    }
    if (!current || current.id !== id) {
      if (current) closed.add(current.id);
      current = { id, start: i, end: i };
      chunks.push(current);
    }
    current.end = i + 1;
  }
  return chunks;
}
