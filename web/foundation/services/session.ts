// The session of the signed-in user while the page runs. A token may stop being
// good at any time (a server that keeps sessions in memory restarted, a token
// revoked elsewhere): a REST answer that refuses it, or a socket that cannot
// connect, has the server asked who the user is, and only a refusal of that
// ends the session. Anything else (no answer, a server error) is retried as before.
import { api, onTokenRefused, refusesToken } from "./api";
import { realtime } from "./realtime";

/** The sign-in screen's word for a session that the server ended. */
export const SESSION_ENDED = "Сеанс завершён — войдите снова";

/** Watches the session until the returned function is called; `onEnded` runs once, when the server refused it. */
export function watchSession(onEnded: () => void): () => void {
  let live = true;
  let asking = false;
  const doubt = () => {
    if (!live || asking) return;
    asking = true;
    api.me().then(
      () => (asking = false),
      (failure: unknown) => {
        asking = false;
        if (!live || !refusesToken(failure)) return;
        live = false;
        onEnded();
      },
    );
  };
  const offRest = onTokenRefused(doubt);
  const offSocket = realtime.onConnectFailed(doubt);
  return () => {
    live = false;
    offRest();
    offSocket();
  };
}
