// The realtime socket: who is connected, pushes to a user's sockets, and the
// handling of every client message type. Relayed messages carry the sending
// user as `from`, whatever the client put there (call messages other than the
// offer leave it out while `omitCallSenders` is set, as a server may).

const CALL_TYPES = new Set(["call_offer", "call_answer", "call_ice", "call_media", "call_reject", "call_end"]);
const ATTACHMENT_KINDS = new Set(["image", "file", "voice"]);
const LOG_LIMIT = 10_000;

export class Hub {
  constructor(store) {
    this.store = store;
    this.sockets = new Map(); // user id -> Set of sockets
    this.log = []; // { seq, user, direction: "in" | "out", message }
    this.logSeq = 0;
    this.omitCallSenders = false;
    this.muted = new WeakMap(); // socket -> the pushed types it withholds (null: everything, and it reads nothing)
  }

  /** A call message to `to` as the server relays it from `senderId`. */
  callMessage(type, senderId, fields = {}) {
    return type === "call_offer" || !this.omitCallSenders ? { type, ...fields, from: senderId } : { type, ...fields };
  }

  record(user, direction, message) {
    this.logSeq += 1;
    this.log.push({ seq: this.logSeq, user, direction, message });
    if (this.log.length > LOG_LIMIT) this.log.shift();
  }

  isOnline(userId) {
    return (this.sockets.get(userId)?.size ?? 0) > 0;
  }

  /** Sends one object to every socket of a user; answers how many got it. */
  push(userId, message) {
    const set = this.sockets.get(userId);
    let delivered = 0;
    const text = JSON.stringify(message);
    for (const ws of set ?? []) {
      const muted = this.muted.get(ws);
      if (ws.readyState === ws.OPEN && !(muted === null || muted?.includes(message?.type))) {
        ws.send(text);
        delivered += 1;
      }
    }
    this.record(userId, "out", message);
    return delivered;
  }

  pushToFriends(userId, message) {
    for (const friend of this.store.friendIds(userId)) this.push(friend, message);
  }

  /** Closes every socket of a user (as a dropped connection would); answers how many. */
  drop(userId, code = 1012) {
    const dropped = [...(this.sockets.get(userId) ?? [])];
    for (const ws of dropped) {
      // Gone at once, not when the closing handshake ends: the client may see its
      // close first, and must then find the user offline.
      this.detach(userId, ws);
      ws.close(code, "dropped");
    }
    return dropped.length;
  }

  /**
   * Keeps the user's current sockets open but lets nothing through them, as a
   * half-open connection, or only withholds the pushes of `types`; answers how many.
   */
  mute(userId, types = null) {
    const current = [...(this.sockets.get(userId) ?? [])];
    for (const ws of current) this.muted.set(ws, types);
    return current.length;
  }

  closeAll() {
    for (const set of this.sockets.values()) for (const ws of set) ws.terminate();
    this.sockets.clear();
    this.log = [];
    this.omitCallSenders = false;
  }

  attach(ws, user) {
    const first = !this.isOnline(user.id);
    if (!this.sockets.has(user.id)) this.sockets.set(user.id, new Set());
    this.sockets.get(user.id).add(ws);
    if (first) this.pushToFriends(user.id, { type: "presence", user_id: user.id, online: true });

    ws.on("message", (data, isBinary) => {
      if (isBinary || this.muted.get(ws) === null) return;
      let message;
      try {
        message = JSON.parse(data.toString("utf8"));
      } catch {
        this.push(user.id, { type: "error", error: "Неверный формат сообщения" });
        return;
      }
      this.record(user.id, "in", message);
      if (message === null || typeof message !== "object") return;
      this.handle(user.id, message);
    });
    ws.on("close", () => this.detach(user.id, ws));
  }

  detach(userId, ws) {
    const set = this.sockets.get(userId);
    if (!set?.delete(ws)) return;
    if (set.size === 0) {
      this.sockets.delete(userId);
      this.store.lastSeen.set(userId, new Date().toISOString());
      this.pushToFriends(userId, { type: "presence", user_id: userId, online: false });
    }
  }

  handle(senderId, message) {
    const { type, to } = message;
    if (type === "ping") return;
    if (type === "message") return this.chatMessage(senderId, message);
    if (type !== "typing" && !CALL_TYPES.has(type)) return;
    if (typeof to !== "string" || !this.store.areFriends(senderId, to)) {
      if (type !== "typing") this.push(senderId, { type: "error", error: "Пользователь не в списке друзей" });
      return;
    }
    if (type === "typing") {
      this.push(to, { type: "typing", from: senderId });
      return;
    }
    if (type === "call_offer" && !this.isOnline(to)) {
      // nobody can answer: the caller hears a rejection at once
      this.push(senderId, this.callMessage("call_reject", to));
      return;
    }
    const { type: _type, to: _to, from: _from, ...fields } = message;
    this.push(to, this.callMessage(type, senderId, fields));
  }

  chatMessage(senderId, message) {
    const { to, body, kind, client_id, attachment_id } = message;
    const fail = (text) => this.push(senderId, { type: "error", error: text });
    if (typeof to !== "string" || !this.store.areFriends(senderId, to)) return fail("Пользователь не в списке друзей");
    if (typeof body !== "string") return fail("Неверное сообщение");
    let attachment = null;
    if (kind === "text") {
      if (body.trim() === "") return fail("Пустое сообщение");
    } else if (ATTACHMENT_KINDS.has(kind)) {
      const file = this.store.files.get(attachment_id);
      if (!file || file.owner !== senderId) return fail("Файл не найден");
      attachment = file.record;
    } else {
      return fail("Неизвестный вид сообщения");
    }
    // A retry under the client id of a message stored already is acknowledged, not stored twice.
    const known =
      client_id === undefined || client_id === null
        ? null
        : this.store.messages.find((m) => m.sender_id === senderId && m.client_id === String(client_id));
    if (known) {
      this.push(senderId, { type: "message_ack", client_id: known.client_id, message: known });
      return;
    }
    const stored = this.store.addMessage({
      sender_id: senderId,
      recipient_id: to,
      body,
      kind,
      client_id: client_id === undefined || client_id === null ? null : String(client_id),
      attachment,
    });
    this.push(senderId, { type: "message_ack", client_id: stored.client_id, message: stored });
    this.push(to, { type: "message", message: stored });
  }
}
