// Time-limited TURN credentials for a relay that checks them with a shared
// secret (coturn's use-auth-secret): the user name is "<expiry>:<userId>" and
// the credential base64(HMAC-SHA1(secret, user name)).
import { createHmac } from "node:crypto";

export const TURN_TTL_SECONDS = 24 * 60 * 60;

/** The ICE server entry for one user, or none when no relay is configured. */
export function turnServers(turn, userId, nowMs = Date.now()) {
  if (!turn?.secret || !turn.urls?.length) return [];
  const expiry = Math.floor(nowMs / 1000) + (turn.ttl ?? TURN_TTL_SECONDS);
  const username = `${expiry}:${userId}`;
  const credential = createHmac("sha1", turn.secret).update(username).digest("base64");
  return [{ urls: [...turn.urls], username, credential }];
}
