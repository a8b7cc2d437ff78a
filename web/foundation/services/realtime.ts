// The one realtime connection of a signed-in user: reconnection with back-off,
// a heartbeat, the decode of every received frame and its fan-out to the
// registered handlers.
import { flushSync } from "react-dom";
import { frameQueue } from "./frameQueue";
import { listenerSet } from "./listeners";
import { socketUrl } from "./server";
import { asId, asMessage, asTelegramMessage, asUser, asUserChange, isObject, shownText, type Fields } from "./records";
import type { MessageRecord, TelegramMessageRecord, UserRecord } from "../types";

/** A session description as a peer connection produces it. */
export interface SessionDescription {
  type: "offer" | "answer";
  sdp: string;
}

/** A local ICE candidate in its standard JSON form. */
export interface IceCandidateJson {
  candidate: string;
  sdpMid?: string | null;
  sdpMLineIndex?: number | null;
  usernameFragment?: string | null;
}

/** What the client sends; the server knows the sender from the token. */
export type ClientMessage =
  | { type: "ping" }
  | { type: "message"; to: string; body: string; kind: "text"; client_id: string }
  | { type: "message"; to: string; body: string; kind: "image" | "file" | "voice"; attachment_id: string; client_id: string }
  | { type: "typing"; to: string }
  | { type: "call_offer"; to: string; sdp: SessionDescription; video: boolean }
  | { type: "call_answer"; to: string; sdp: SessionDescription }
  | { type: "call_ice"; to: string; candidate: IceCandidateJson }
  | { type: "call_media"; to: string; camera?: boolean; screen?: boolean; muted?: boolean }
  | { type: "call_reject"; to: string }
  | { type: "call_end"; to: string };

/**
 * What the server pushes, as the decode hands it on: the ids of users and
 * messages are text (a Telegram message stays as the bridge sent it), and
 * `from` is always the sending user where present.
 */
export type ServerMessage =
  | { type: "message"; message: MessageRecord }
  | { type: "message_ack"; client_id: string; message: MessageRecord }
  | { type: "message_deleted"; id: string }
  | { type: "presence"; user_id: string; online: boolean }
  | { type: "user_updated"; user: Partial<UserRecord> & { id: string } }
  | { type: "typing"; from: string }
  | { type: "read"; from?: string }
  | { type: "friend_request"; user: UserRecord }
  | { type: "friend_accepted"; user: UserRecord }
  | { type: "friend_removed" }
  | { type: "error"; error?: string }
  | { type: "tg_message"; message: TelegramMessageRecord }
  | { type: "tg_edited"; message: TelegramMessageRecord }
  | { type: "call_offer"; from: string; sdp?: SessionDescription; video: boolean }
  | { type: "call_answer"; from?: string; sdp: SessionDescription }
  | { type: "call_ice"; from?: string; candidate: IceCandidateJson }
  | { type: "call_media"; from?: string; camera?: boolean; screen?: boolean; muted?: boolean }
  | { type: "call_reject"; from?: string }
  | { type: "call_end"; from?: string };

export type RealtimeHandler = (message: ServerMessage) => void;

type Decoded<T extends ServerMessage["type"]> = Extract<ServerMessage, { type: T }>;

/**
 * The sender of a call message, as text. A call message without one is taken as
 * the current peer's, so a sender of another shape must not read as absent:
 * such a message decodes to nothing.
 */
const asSender = (v: unknown): string | undefined | null => (v === undefined || v === null ? undefined : asId(v));

function withUser<T extends "friend_request" | "friend_accepted">(type: T) {
  return (m: Fields) => {
    const user = asUser(m.user);
    return user && ({ type, user } as Decoded<T>);
  };
}

function withTelegramMessage<T extends "tg_message" | "tg_edited">(type: T) {
  return (m: Fields) => {
    const message = asTelegramMessage(m.message);
    return message && ({ type, message } as Decoded<T>);
  };
}

/** A call message other than the offer: its sender may be missing, never malformed. */
function withSender<T extends ServerMessage>(decode: (from: string | undefined, m: Fields) => T | null) {
  return (m: Fields) => {
    const from = asSender(m.from);
    return from === null ? null : decode(from, m);
  };
}

/**
 * Each type the client takes, checked into its typed form; a value of the wrong
 * shape decodes to nothing and reaches no handler.
 */
const DECODE_BY_TYPE: { [T in ServerMessage["type"]]: (m: Fields) => Decoded<T> | null } = {
  message(m) {
    const message = asMessage(m.message);
    return message && { type: "message", message };
  },
  message_ack(m) {
    const message = asMessage(m.message);
    const clientId = asId(m.client_id);
    return message && clientId !== null ? { type: "message_ack", client_id: clientId, message } : null;
  },
  message_deleted(m) {
    const id = asId(m.id);
    return id === null ? null : { type: "message_deleted", id };
  },
  presence(m) {
    const userId = asId(m.user_id);
    // absent is offline; any other value that is not a flag says nothing
    const online = m.online === undefined ? false : m.online;
    return userId === null || typeof online !== "boolean" ? null : { type: "presence", user_id: userId, online };
  },
  user_updated(m) {
    const user = asUserChange(m.user);
    return user && { type: "user_updated", user };
  },
  typing(m) {
    const from = asId(m.from);
    return from === null ? null : { type: "typing", from };
  },
  read: (m) => ({ type: "read", from: asId(m.from) ?? undefined }),
  friend_request: withUser("friend_request"),
  friend_accepted: withUser("friend_accepted"),
  friend_removed: () => ({ type: "friend_removed" }),
  error: (m) => ({ type: "error", error: shownText(m.error) ?? undefined }),
  tg_message: withTelegramMessage("tg_message"),
  tg_edited: withTelegramMessage("tg_edited"),
  call_offer(m) {
    const from = asSender(m.from);
    // a busy callee refuses even an offer it could not take
    const sdp = m.sdp !== null && typeof m.sdp === "object" ? (m.sdp as SessionDescription) : undefined;
    return from ? { type: "call_offer", from, sdp, video: Boolean(m.video) } : null;
  },
  // the peer connection is the one to judge the answer's description
  call_answer: withSender((from, m) => ({ type: "call_answer", from, sdp: m.sdp as SessionDescription })),
  call_ice: withSender((from, m) => (m.candidate ? { type: "call_ice", from, candidate: m.candidate as IceCandidateJson } : null)),
  call_media: withSender((from, m) => {
    const media: Decoded<"call_media"> = { type: "call_media", from };
    for (const key of ["camera", "screen", "muted"] as const) {
      const value = m[key];
      if (typeof value === "boolean") media[key] = value;
    }
    return media;
  }),
  call_reject: withSender((from) => ({ type: "call_reject", from })),
  call_end: withSender((from) => ({ type: "call_end", from })),
};

/** A received value in its typed form, or null: not an object, a type the client does not take, or a field of the wrong shape. */
export function decodeServerMessage(value: unknown): ServerMessage | null {
  if (!isObject(value) || typeof value.type !== "string" || !Object.hasOwn(DECODE_BY_TYPE, value.type)) return null;
  return DECODE_BY_TYPE[value.type as ServerMessage["type"]](value);
}

export const HEARTBEAT_MS = 25_000;
const RETRY_BASE_MS = 1_000;
const RETRY_MAX_MS = 15_000;

/** The wait before retry number `attempts` + 1: 1, 2, 4, 8 s, then 15 s for every further one. */
export const retryDelay = (attempts: number) => Math.min(RETRY_BASE_MS * 2 ** attempts, RETRY_MAX_MS);
const OPEN = 1;

export class RealtimeSocket {
  #socket: WebSocket | null = null;
  handlers = new Set<RealtimeHandler>();
  #retryTimer: ReturnType<typeof setTimeout> | null = null;
  #heartbeat: ReturnType<typeof setInterval> | null = null;
  #token: string | null = null;
  #attempts = 0;
  /** Told true when a connection opens and false whenever one closes. */
  statusListeners = new Set<(open: boolean) => void>();
  // told when a connection closed before it had opened (the server down, or refusing the token)
  #failures = listenerSet();
  // the frames received since the screen's last frame, handed on together
  #received = frameQueue<ServerMessage>((messages) => this.#deliver(messages));

  connect(token: string): void {
    this.#token = token;
    this.open();
  }

  /** The socket is up now: a status listener that comes late reads this. */
  isOpen(): boolean {
    return this.#socket?.readyState === OPEN;
  }

  open(): void {
    if (!this.#token) return;
    this.#clearRetry();
    // At most one socket: a replaced one is closed and its events are ignored.
    const old = this.#socket;
    this.#socket = null;
    if (old) {
      this.#stopHeartbeat();
      old.close();
    }

    let ws: WebSocket;
    try {
      ws = new WebSocket(socketUrl(this.#token));
    } catch {
      // Never rethrow: the error text may quote the address, which carries the token.
      this.#closed();
      return;
    }
    this.#socket = ws;
    let opened = false;
    ws.onopen = () => {
      if (this.#socket !== ws) return;
      opened = true;
      this.#attempts = 0;
      this.#reportStatus(true);
      this.#stopHeartbeat();
      this.#heartbeat = setInterval(() => this.send({ type: "ping" }), HEARTBEAT_MS);
    };
    ws.onmessage = (event: MessageEvent) => {
      if (this.#socket !== ws || typeof event.data !== "string") return;
      let message: ServerMessage | null;
      try {
        message = decodeServerMessage(JSON.parse(event.data));
      } catch {
        return;
      }
      if (message === null) return;
      this.#received.push(message);
      // A call's signalling waits for no frame: a held candidate or answer holds up
      // the connection (by a tenth of a second where no frame is drawn). What came
      // before it goes on first.
      if (message.type.startsWith("call_")) this.#received.flush();
    };
    ws.onclose = () => {
      if (this.#socket === ws) {
        this.#socket = null;
        this.#closed();
        if (!opened) this.#failures.notify();
      } else if (this.#socket === null && this.#token === null) {
        // the close of a socket that disconnect() dropped, while nothing replaced it
        this.#reportStatus(false);
      }
    };
    ws.onerror = () => {
      if (this.#socket === ws) ws.close();
    };
  }

  /**
   * Drops the connection as lost and connects anew: for a socket that looks open
   * but carries nothing (half-open), whose close may never be reported.
   */
  reconnect(): void {
    const ws = this.#socket;
    if (!ws || !this.#token) return;
    this.#socket = null;
    ws.close();
    this.#closed();
  }

  /**
   * Every handler takes each frame in turn; what they change is drawn in one
   * render, in the frame about to be drawn.
   */
  #deliver(messages: ServerMessage[]): void {
    const handlers = [...this.handlers];
    flushSync(() => {
      for (const message of messages) {
        for (const handler of handlers) {
          try {
            handler(message);
          } catch (error) {
            // one faulty handler must not starve the others or the socket
            console.error("realtime handler failed", error);
          }
        }
      }
    });
  }

  #reportStatus(open: boolean): void {
    // what the socket brought before comes first
    this.#received.flush();
    for (const listener of [...this.statusListeners]) listener(open);
  }

  #closed(): void {
    this.#stopHeartbeat();
    this.#reportStatus(false);
    if (this.#token) this.#scheduleRetry();
  }

  #scheduleRetry(): void {
    this.#clearRetry();
    const delay = retryDelay(this.#attempts);
    this.#attempts += 1;
    this.#retryTimer = setTimeout(() => {
      this.#retryTimer = null;
      this.open();
    }, delay);
  }

  #clearRetry(): void {
    if (this.#retryTimer !== null) clearTimeout(this.#retryTimer);
    this.#retryTimer = null;
  }

  #stopHeartbeat(): void {
    if (this.#heartbeat !== null) clearInterval(this.#heartbeat);
    this.#heartbeat = null;
  }

  /** Sends at once when open; otherwise nothing is sent, now or later. */
  send(message: ClientMessage): boolean {
    const ws = this.#socket;
    if (!ws || ws.readyState !== OPEN) return false;
    ws.send(JSON.stringify(message));
    return true;
  }

  on(handler: RealtimeHandler): () => void {
    this.handlers.add(handler);
    return () => {
      this.handlers.delete(handler);
    };
  }

  onConnectFailed(listener: () => void): () => void {
    return this.#failures.subscribe(listener);
  }

  onStatus(listener: (open: boolean) => void): () => void {
    this.statusListeners.add(listener);
    return () => {
      this.statusListeners.delete(listener);
    };
  }

  disconnect(): void {
    this.#token = null;
    this.#received.drop();
    this.#clearRetry();
    this.#stopHeartbeat();
    const ws = this.#socket;
    this.#socket = null;
    ws?.close();
  }
}

export const realtime = new RealtimeSocket();
