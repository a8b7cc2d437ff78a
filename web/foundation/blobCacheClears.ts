// How many times the file cache was cleared. A clear revokes every URL the
// cache gave out, so the views holding one fetch their file again.
let clears = 0;
const listeners = new Set<() => void>();

export function noteBlobCacheCleared(): void {
  clears += 1;
  for (const listener of [...listeners]) listener();
}

export function subscribeBlobCacheClears(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function blobCacheClears(): number {
  return clears;
}
