import type { ComponentType } from "react";
import { useBlobCacheClears } from "../../foundation/services/useBlobCacheClears";

/**
 * A player of a cached file, made afresh when a clear of the file cache drops
 * the file: the one fetched again starts stopped, at its start.
 */
export function afreshAfterClears<P extends object>(Player: ComponentType<P>): ComponentType<P> {
  return function AfreshAfterClears(props: P) {
    return <Player key={useBlobCacheClears()} {...props} />;
  };
}
