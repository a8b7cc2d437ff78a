import { useSyncExternalStore } from "react";
import { blobCacheClears, subscribeBlobCacheClears } from "./blobCacheClears";

/** The file cache's clear count: when it moves, every URL taken from the cache is revoked. */
export function useBlobCacheClears(): number {
  return useSyncExternalStore(subscribeBlobCacheClears, blobCacheClears);
}
