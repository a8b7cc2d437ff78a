// The messenger server's address and the signed-in user's bearer token.
import { listenerSet } from "./listeners";
import { readKey, removeKey, writeKey } from "./storage";

const ADDRESS_KEY = "merovin_api";
const TOKEN_KEY = "merovin_token";

function stripTrailingSlashes(address: string): string {
  return address.replace(/\/+$/, "");
}

const BUILT_IN_SERVER_URL = "https://localhost:8443";
const BUILD_SERVER_URL: unknown = import.meta.env.VITE_MEROVIN_SERVER_URL;

/** Built-in address; a build may set it whole through VITE_MEROVIN_SERVER_URL. */
export const DEFAULT_SERVER_URL = stripTrailingSlashes(
  typeof BUILD_SERVER_URL === "string" && BUILD_SERVER_URL !== "" ? BUILD_SERVER_URL : BUILT_IN_SERVER_URL,
);

// An address that storage refused (quota) still applies for this page's life.
let unsavedAddress: string | null = null;

/** The address every request uses, read anew each time (a change applies at once). */
export function serverUrl(): string {
  const stored = unsavedAddress ?? readKey(ADDRESS_KEY);
  return stored ? stored : DEFAULT_SERVER_URL;
}

// Screens that show the address follow its changes (a change from the
// settings lands after the sign-in screen has opened).
const addressChanges = listenerSet();

export const subscribeServerUrl = addressChanges.subscribe;

/** Stores the address without trailing slashes; false when storage refused it. */
export function setServerUrl(address: string): boolean {
  const value = stripTrailingSlashes(address);
  const stored = writeKey(ADDRESS_KEY, value);
  unsavedAddress = stored ? null : value;
  addressChanges.notify();
  return stored;
}

/** The realtime address; it carries the token, so it is never shown or logged. */
export function socketUrl(token: string): string {
  const address = serverUrl().replace(/^http(s?):/i, (_match, secure: string) => `ws${secure.toLowerCase()}:`);
  return address + "/ws?token=" + encodeURIComponent(token);
}

// Read once at load; from then on the variable is the truth and the key a copy.
let token: string | null = readKey(TOKEN_KEY) || null;

export function getToken(): string | null {
  return token;
}

/** Sets (or with null / "" clears) the token; false when storage refused the copy. */
export function setToken(value: string | null): boolean {
  token = value ? value : null;
  return token ? writeKey(TOKEN_KEY, token) : removeKey(TOKEN_KEY);
}
