// How many times the file cache was cleared. A clear revokes every URL the
// cache gave out, so the views holding one fetch their file again.
import { listenerSet } from "./listeners";

let clears = 0;
const changes = listenerSet();

export function noteBlobCacheCleared(): void {
  clears += 1;
  changes.notify();
}

export const subscribeBlobCacheClears = changes.subscribe;

export function blobCacheClears(): number {
  return clears;
}
