import { useSyncExternalStore } from "react";
import { serverUrl, subscribeServerUrl } from "./server";

/** The server's address, redrawn when it changes. */
export function useServerUrl(): string {
  return useSyncExternalStore(subscribeServerUrl, serverUrl);
}
