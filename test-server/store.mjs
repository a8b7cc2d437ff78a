// The test server's whole state, in memory: users and tokens, friendships,
// messages, stored files and each user's fake Telegram account.
import { randomBytes } from "node:crypto";
import { newTelegramAccount } from "./telegram.mjs";

export class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

const COLORS = ["#6d5efc", "#0ea5e9", "#10b981", "#fb923c", "#f43f5e", "#fbbf24"];
const USERNAME = /^[A-Za-z0-9_]{3,32}$/;
export const MIN_PASSWORD = 6;

function pairKey(a, b) {
  return a < b ? `${a}|${b}` : `${b}|${a}`;
}

export class Store {
  constructor() {
    this.reset();
  }

  reset() {
    this.seq = 0;
    this.users = new Map(); // id -> user with password
    this.tokens = new Map(); // token -> user id
    this.relations = new Map(); // pair key -> { requester, addressee, status }
    this.messages = []; // stored MessageRecords, oldest first
    this.files = new Map(); // id -> { record, data, owner }
    this.lastSeen = new Map(); // user id -> ISO time
    this.telegram = new Map(); // user id -> fake account
    this.iceServers = null; // null: the configured relay's credentials
    this.historyCap = 500; // the most rows a history answer holds, whatever is asked
  }

  nextId(prefix) {
    this.seq += 1;
    return prefix + this.seq;
  }

  // Users and tokens

  publicUser(user) {
    const { password: _password, ...record } = user;
    return record;
  }

  createUser({ username, display_name, password, bio = "", avatar_color }) {
    if (typeof username !== "string" || !USERNAME.test(username)) {
      throw new HttpError(400, "Имя пользователя: от 3 до 32 латинских букв, цифр или _");
    }
    if (typeof password !== "string" || password.length < MIN_PASSWORD) {
      throw new HttpError(400, `Пароль должен быть не короче ${MIN_PASSWORD} символов`);
    }
    if (this.findByUsername(username)) throw new HttpError(409, "Это имя пользователя уже занято");
    const name = typeof display_name === "string" && display_name.trim() ? display_name : username;
    const id = this.nextId("u");
    const user = {
      id,
      username,
      display_name: name,
      bio: typeof bio === "string" ? bio : "",
      avatar_color: avatar_color ?? COLORS[this.users.size % COLORS.length],
      avatar_id: null,
      banner_id: null,
      created_at: new Date().toISOString(),
      password,
    };
    this.users.set(id, user);
    this.lastSeen.set(id, user.created_at);
    return user;
  }

  findByUsername(username) {
    const wanted = String(username).toLowerCase();
    for (const user of this.users.values()) if (user.username.toLowerCase() === wanted) return user;
    return null;
  }

  /** A user by id or by user name (control requests may name either). */
  findUser(ref) {
    return this.users.get(ref) ?? this.findByUsername(ref);
  }

  issueToken(user) {
    const token = randomBytes(24).toString("base64url");
    this.tokens.set(token, user.id);
    return token;
  }

  userByToken(token) {
    const id = token ? this.tokens.get(token) : undefined;
    return id ? this.users.get(id) ?? null : null;
  }

  login(username, password) {
    const user = typeof username === "string" ? this.findByUsername(username) : null;
    if (!user || user.password !== password) throw new HttpError(401, "Неверное имя пользователя или пароль");
    return user;
  }

  // Friendships

  relation(a, b) {
    return this.relations.get(pairKey(a, b)) ?? null;
  }

  setRelation(requester, addressee, status) {
    this.relations.set(pairKey(requester, addressee), { requester, addressee, status });
  }

  removeRelation(a, b) {
    return this.relations.delete(pairKey(a, b));
  }

  areFriends(a, b) {
    return this.relation(a, b)?.status === "accepted";
  }

  friendIds(userId) {
    const ids = [];
    for (const rel of this.relations.values()) {
      if (rel.status !== "accepted") continue;
      if (rel.requester === userId) ids.push(rel.addressee);
      else if (rel.addressee === userId) ids.push(rel.requester);
    }
    return ids;
  }

  /** Every relation of a user as the friends list shows it. */
  friendRecords(userId, isOnline) {
    const list = [];
    for (const rel of this.relations.values()) {
      if (rel.requester !== userId && rel.addressee !== userId) continue;
      const otherId = rel.requester === userId ? rel.addressee : rel.requester;
      const other = this.users.get(otherId);
      if (!other) continue;
      list.push({
        ...this.publicUser(other),
        status: rel.status,
        direction: rel.requester === userId ? "outgoing" : "incoming",
        online: isOnline(otherId),
        last_seen: this.lastSeen.get(otherId) ?? other.created_at,
        unread: this.messages.filter(
          (m) => m.sender_id === otherId && m.recipient_id === userId && !m.read_at && !m.deleted,
        ).length,
      });
    }
    return list;
  }

  // Messages

  addMessage({ sender_id, recipient_id, body, kind, client_id = null, attachment = null, created_at }) {
    const message = {
      id: this.nextId("m"),
      client_id,
      sender_id,
      recipient_id,
      body,
      kind,
      created_at: created_at ?? new Date().toISOString(),
      read_at: null,
      deleted: false,
      attachment,
    };
    this.messages.push(message);
    return message;
  }

  conversation(a, b, limit) {
    const between = this.messages.filter(
      (m) => (m.sender_id === a && m.recipient_id === b) || (m.sender_id === b && m.recipient_id === a),
    );
    return limit > 0 ? between.slice(-limit) : [];
  }

  /** Marks what `peer` sent to `reader` read; answers how many changed. */
  markRead(reader, peer) {
    const now = new Date().toISOString();
    let changed = 0;
    for (const m of this.messages) {
      if (m.sender_id === peer && m.recipient_id === reader && !m.read_at) {
        m.read_at = now;
        changed += 1;
      }
    }
    return changed;
  }

  // Files

  addFile({ owner, filename, mime, data, duration_ms = null }) {
    const record = {
      id: this.nextId("f"),
      filename,
      mime,
      size: data.length,
      duration_ms,
      width: null,
      height: null,
      emoji: null,
    };
    this.files.set(record.id, { record, data, owner });
    return record;
  }

  /** Whether a user may download a file: its uploader, or a party to a message that carries it. */
  maySeeFile(userId, fileId) {
    const file = this.files.get(fileId);
    if (!file) return false;
    if (file.owner === userId) return true;
    return this.messages.some(
      (m) => m.attachment?.id === fileId && (m.sender_id === userId || m.recipient_id === userId),
    );
  }

  isAvatar(fileId) {
    for (const user of this.users.values()) if (user.avatar_id === fileId || user.banner_id === fileId) return true;
    return false;
  }

  telegramOf(userId) {
    let account = this.telegram.get(userId);
    if (!account) {
      account = newTelegramAccount();
      this.telegram.set(userId, account);
    }
    return account;
  }
}
