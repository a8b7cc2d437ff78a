// Types of the page scripts that the framework injects (the bridge, and each
// backend's transport and shims), for the type check of those plain scripts.

/** One invocation, as the bridge hands it to the backend's transport. */
interface WeftMessage {
  key: string;
  cmd: string;
  args: unknown;
}

/** The native side's answer: {ok: true, value} or {ok: false, error}. */
interface WeftReply {
  ok: boolean;
  value?: unknown;
  error?: unknown;
}

/** Carries one invocation to the native side and resolves with its answer. */
type WeftTransport = (message: WeftMessage) => Promise<WeftReply> | WeftReply;

interface Window {
  __WEFT__?: unknown;
}
