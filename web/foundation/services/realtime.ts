// The one realtime connection of a signed-in user: reconnection with back-off,
// a heartbeat, and fan-out of every received object to the registered handlers.
import { socketUrl } from "./server";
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

/** What the server pushes; `from` is always the sending user where present. */
export type ServerMessage =
  | { type: "message"; message: MessageRecord }
  | { type: "message_ack"; client_id: string; message: MessageRecord }
  | { type: "message_deleted"; id: string }
  | { type: "presence"; user_id: string; online: boolean }
  | { type: "user_updated"; user: UserRecord }
  | { type: "typing"; from: string }
  | { type: "read"; from?: string }
  | { type: "friend_request"; user: UserRecord }
  | { type: "friend_accepted"; user: UserRecord }
  | { type: "friend_removed"; user_id?: string }
  | { type: "error"; error: string }
  | { type: "tg_message"; message: TelegramMessageRecord }
  | { type: "tg_edited"; message: TelegramMessageRecord }
  | { type: "call_offer"; from: string; sdp: SessionDescription; video: boolean }
  | { type: "call_answer"; from?: string; sdp: SessionDescription }
  | { type: "call_ice"; from?: string; candidate: IceCandidateJson }
  | { type: "call_media"; from?: string; camera?: unknown; screen?: unknown; muted?: unknown }
  | { type: "call_reject"; from?: string }
  | { type: "call_end"; from?: string };

/** Any decoded frame: handlers act on the types they know and ignore the rest. */
export type RealtimeMessage = ServerMessage | { type?: unknown; [field: string]: unknown };
export type RealtimeHandler = (message: RealtimeMessage) => void;

export const HEARTBEAT_MS = 25_000;
const RETRY_BASE_MS = 1_000;
const RETRY_MAX_MS = 15_000;
const OPEN = 1;

export class RealtimeSocket {
  socket: WebSocket | null = null;
  handlers = new Set<RealtimeHandler>();
  retryTimer: ReturnType<typeof setTimeout> | null = null;
  heartbeat: ReturnType<typeof setInterval> | null = null;
  token: string | null = null;
  attempts = 0;
  onStatusChange: ((open: boolean) => void) | null = null;

  connect(token: string): void {
    this.token = token;
    this.open();
  }

  /** The socket is up now: a status listener that comes late reads this. */
  isOpen(): boolean {
    return this.socket?.readyState === OPEN;
  }

  open(): void {
    if (!this.token) return;
    this.clearRetry();
    // At most one socket: a replaced one is closed and its events are ignored.
    const old = this.socket;
    this.socket = null;
    if (old) {
      this.stopHeartbeat();
      old.close();
    }

    let ws: WebSocket;
    try {
      ws = new WebSocket(socketUrl(this.token));
    } catch {
      // Never rethrow: the error text may quote the address, which carries the token.
      this.closed();
      return;
    }
    this.socket = ws;
    ws.onopen = () => {
      if (this.socket !== ws) return;
      this.attempts = 0;
      this.onStatusChange?.(true);
      this.stopHeartbeat();
      this.heartbeat = setInterval(() => this.send({ type: "ping" }), HEARTBEAT_MS);
    };
    ws.onmessage = (event: MessageEvent) => {
      if (this.socket !== ws || typeof event.data !== "string") return;
      let value: RealtimeMessage;
      try {
        value = JSON.parse(event.data) as RealtimeMessage;
      } catch {
        return;
      }
      for (const handler of [...this.handlers]) {
        try {
          handler(value);
        } catch (error) {
          // one faulty handler must not starve the others or the socket
          console.error("realtime handler failed", error);
        }
      }
    };
    ws.onclose = () => {
      if (this.socket === ws) {
        this.socket = null;
        this.closed();
      } else if (this.socket === null && this.token === null) {
        // the close of a socket that disconnect() dropped, while nothing replaced it
        this.onStatusChange?.(false);
      }
    };
    ws.onerror = () => {
      if (this.socket === ws) ws.close();
    };
  }

  private closed(): void {
    this.stopHeartbeat();
    this.onStatusChange?.(false);
    if (this.token) this.scheduleRetry();
  }

  scheduleRetry(): void {
    this.clearRetry();
    const delay = Math.min(RETRY_BASE_MS * 2 ** this.attempts, RETRY_MAX_MS);
    this.attempts += 1;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      this.open();
    }, delay);
  }

  clearRetry(): void {
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    this.retryTimer = null;
  }

  stopHeartbeat(): void {
    if (this.heartbeat !== null) clearInterval(this.heartbeat);
    this.heartbeat = null;
  }

  /** Sends at once when open; otherwise nothing is sent, now or later. */
  send(message: ClientMessage): boolean {
    const ws = this.socket;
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

  disconnect(): void {
    this.token = null;
    this.clearRetry();
    this.stopHeartbeat();
    const ws = this.socket;
    this.socket = null;
    ws?.close();
  }
}

export const realtime = new RealtimeSocket();
