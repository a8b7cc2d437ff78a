/*
 * Control interface of the test server (it exists only here, never on a real
 * server). It lives on the server's own port under /__control/; every request
 * and answer is JSON, and a `user` field or parameter names a user by id or by
 * user name. Errors answer {"error": text} with status 400 or 404.
 *
 *   POST   /__control/reset                  forget every user, message, file, fault, log; close every socket
 *   GET    /__control/state                  { users, friendships, messages, online, files } (passwords left
 *                                            out; files: every stored file's AttachmentRecord and its `owner`)
 *
 * Set-up
 *   POST   /__control/users                  { username, password = "secret1", display_name?, bio?, avatar_color? }
 *                                            -> { user, token }
 *   POST   /__control/tokens                 { user } -> { token }                 a further session of the user
 *   POST   /__control/friendships            { from, to, status = "accepted" }      "pending": `from` asked `to`
 *   POST   /__control/files                  { user, filename, mime, text | base64, duration_ms? } -> AttachmentRecord
 *   POST   /__control/messages               { from, to, body = "", kind = "text", attachment_id?, read = false,
 *                                              created_at? } -> { message }     stored only, nothing pushed
 *   POST   /__control/ice                    { ice_servers }                        the answer of GET /api/ice, in place
 *                                                                                    of the relay's credentials until reset
 *   POST   /__control/history-cap            { limit }                              history answers (own and Telegram) hold
 *                                                                                    at most `limit` rows, whatever the client
 *                                                                                    asks, until reset (500 before)
 *
 * Realtime
 *   POST   /__control/push                   { user, message } -> { delivered }     any object, sent as it is
 *   POST   /__control/drop                   { user, code = 1012 } -> { dropped }   closes the user's sockets
 *   GET    /__control/sockets?user=          { count }                              open sockets of the user
 *   POST   /__control/call-senders           { omit = true }                        relayed call messages but the offer
 *                                                                                    carry no `from` (until reset)
 *   POST   /__control/mute                   { user, types? } -> { muted }          the user's open sockets stay open but
 *                                                                                    carry nothing either way (half-open),
 *                                                                                    or withhold only pushes of `types`
 *
 * Faults (OPTIONS pre-flights are never failed, so a browser sees the status)
 *   POST   /__control/faults                 { path, method?, times = 1, status?, error?, body?, contentType?, hang?, cut? }
 *                                            the next `times` requests of `path` (exact, or a prefix ending in "*";
 *                                            "/ws" fails the socket's handshake) answer `status` with {"error": error},
 *                                            or the raw `body`, or nothing; `hang: true` never answers; `cut: true`
 *                                            closes the connection without an answer (as a server that is down).
 *                                            times = -1: until cleared
 *   DELETE /__control/faults                 clears every fault
 *
 * What clients sent
 *   GET    /__control/requests?path=&method=&since=
 *                                            { requests: [{ seq, method, path, query, headers: { authorization,
 *                                              "content-type", origin }, body }] }; `path` may end in "*";
 *                                            body: parsed JSON, or for an upload
 *                                            { file: { filename, mime, size }, duration_ms }, or { aborted: true }
 *                                            when the client stopped sending before its form was whole;
 *                                            OPTIONS pre-flights are listed only with method=OPTIONS
 *   GET    /__control/socket-log?user=&direction=&type=&since=
 *                                            { messages: [{ seq, user, direction: "in" | "out", message }] }
 *                                            "in": sent by the client, "out": pushed by the server
 *
 * Telegram (every user has a fake account; its login code is "12345")
 *   POST   /__control/telegram               { user, configured?, linked?, awaiting?, code?, password?, hint?,
 *                                              dialogs?, messages?, echo?, account? } -> { status }
 *                                            password: a text makes the code step ask for it; linked: true links
 *                                            at once
 *                                            echo: true also pushes every send back as tg_message (as a server
 *                                            that relays the account's own messages does); account: the linked
 *                                            account's { first_name, username, phone }
 *   POST   /__control/telegram/message       { user, chat_id, body = "", outgoing = false, kind?, sender_name?,
 *                                              attachment? } -> { message }     stored and pushed as tg_message
 *   POST   /__control/telegram/edit          { user, chat_id, id, body } -> { message }    pushed as tg_edited
 */
import { HttpError } from "./store.mjs";
import { addTelegramMessage, telegramStatus } from "./telegram.mjs";

export const CONTROL_PREFIX = "/__control/";
const LOG_LIMIT = 10_000;

function pathMatches(pattern, path) {
  return pattern.endsWith("*") ? path.startsWith(pattern.slice(0, -1)) : pattern === path;
}

export class Control {
  constructor(store, hub) {
    this.store = store;
    this.hub = hub;
    this.faults = [];
    this.requests = [];
    this.requestSeq = 0;
    this.hanging = new Set();
  }

  reset() {
    this.store.reset();
    this.hub.closeAll();
    this.faults = [];
    this.requests = [];
    for (const socket of this.hanging) socket.destroy();
    this.hanging.clear();
  }

  logRequest(req, url) {
    this.requestSeq += 1;
    const entry = {
      seq: this.requestSeq,
      method: req.method,
      path: url.pathname,
      query: Object.fromEntries(url.searchParams),
      headers: {
        authorization: req.headers.authorization ?? null,
        "content-type": req.headers["content-type"] ?? null,
        origin: req.headers.origin ?? null,
      },
      body: null,
    };
    this.requests.push(entry);
    if (this.requests.length > LOG_LIMIT) this.requests.shift();
    return entry;
  }

  /** Takes the fault that applies to this request, if any (counting it down). */
  takeFault(method, path) {
    const index = this.faults.findIndex(
      (f) => pathMatches(f.path, path) && (!f.method || f.method.toUpperCase() === method),
    );
    if (index < 0) return null;
    const fault = this.faults[index];
    if (fault.times > 0 && --fault.times === 0) this.faults.splice(index, 1);
    return fault;
  }

  /** Keeps a request unanswered until reset or shutdown. */
  hang(socket) {
    this.hanging.add(socket);
    socket.on("close", () => this.hanging.delete(socket));
  }

  user(ref) {
    const user = typeof ref === "string" ? this.store.findUser(ref) : null;
    if (!user) throw new HttpError(404, "no such user: " + ref);
    return user;
  }

  /** Answers a control request; returns the JSON body. */
  async handle(method, name, query, json) {
    const key = `${method} ${name}`;
    const store = this.store;
    switch (key) {
      case "POST reset":
        this.reset();
        return { ok: true };
      case "GET state":
        return {
          users: [...store.users.values()].map((u) => store.publicUser(u)),
          friendships: [...store.relations.values()],
          messages: store.messages,
          online: [...this.hub.sockets.keys()],
          files: [...store.files.values()].map(({ record, owner }) => ({ ...record, owner })),
        };
      case "POST users": {
        const body = await json();
        const user = store.createUser({ password: "secret1", ...body });
        return { user: store.publicUser(user), token: store.issueToken(user) };
      }
      case "POST tokens":
        return { token: store.issueToken(this.user((await json()).user)) };
      case "POST friendships": {
        const { from, to, status = "accepted" } = await json();
        if (status !== "accepted" && status !== "pending") throw new HttpError(400, "status: accepted or pending");
        store.setRelation(this.user(from).id, this.user(to).id, status);
        return { ok: true };
      }
      case "POST files": {
        const { user, filename = "file.txt", mime = "text/plain", text, base64, duration_ms = null } = await json();
        const data = base64 !== undefined ? Buffer.from(base64, "base64") : Buffer.from(text ?? "", "utf8");
        return store.addFile({ owner: this.user(user).id, filename, mime, data, duration_ms });
      }
      case "POST messages": {
        const { from, to, body = "", kind = "text", attachment_id, read = false, created_at } = await json();
        const attachment = attachment_id ? store.files.get(attachment_id)?.record ?? null : null;
        if (attachment_id && !attachment) throw new HttpError(404, "no such file: " + attachment_id);
        const message = store.addMessage({
          sender_id: this.user(from).id,
          recipient_id: this.user(to).id,
          body,
          kind,
          attachment,
          created_at,
        });
        if (read) message.read_at = new Date().toISOString();
        return { message };
      }
      case "POST ice": {
        const { ice_servers } = await json();
        if (!Array.isArray(ice_servers)) throw new HttpError(400, "ice_servers: a list");
        store.iceServers = ice_servers;
        return { ok: true };
      }
      case "POST history-cap": {
        const { limit } = await json();
        if (!Number.isInteger(limit) || limit < 0) throw new HttpError(400, "limit: a whole number, 0 or more");
        store.historyCap = limit;
        return { ok: true };
      }
      case "POST push": {
        const { user, message } = await json();
        return { delivered: this.hub.push(this.user(user).id, message) };
      }
      case "POST drop": {
        const { user, code } = await json();
        return { dropped: this.hub.drop(this.user(user).id, code) };
      }
      case "POST call-senders": {
        const { omit = true } = await json();
        this.hub.omitCallSenders = omit === true;
        return { ok: true };
      }
      case "POST mute": {
        const { user, types = null } = await json();
        return { muted: this.hub.mute(this.user(user).id, types) };
      }
      case "GET sockets":
        return { count: this.hub.sockets.get(this.user(query.get("user")).id)?.size ?? 0 };
      case "POST faults": {
        const fault = { times: 1, ...(await json()) };
        if (typeof fault.path !== "string" || !fault.path.startsWith("/")) throw new HttpError(400, "path: starts with /");
        if (!fault.hang && !fault.cut && !Number.isInteger(fault.status)) throw new HttpError(400, "status, hang or cut needed");
        this.faults.push(fault);
        return { ok: true };
      }
      case "DELETE faults":
        this.faults = [];
        return { ok: true };
      case "GET requests": {
        const path = query.get("path");
        const wanted = query.get("method")?.toUpperCase();
        const since = Number(query.get("since") ?? 0);
        return {
          requests: this.requests.filter(
            (r) =>
              r.seq > since &&
              (!path || pathMatches(path, r.path)) &&
              // pre-flights come and go with the browser's cache: listed only when asked for
              (wanted ? r.method === wanted : r.method !== "OPTIONS"),
          ),
        };
      }
      case "GET socket-log": {
        const userId = query.get("user") ? this.user(query.get("user")).id : null;
        const direction = query.get("direction");
        const type = query.get("type");
        const since = Number(query.get("since") ?? 0);
        return {
          messages: this.hub.log.filter(
            (e) =>
              e.seq > since &&
              (!userId || e.user === userId) &&
              (!direction || e.direction === direction) &&
              (!type || e.message?.type === type),
          ),
        };
      }
      case "POST telegram": {
        const { user, ...settings } = await json();
        const account = store.telegramOf(this.user(user).id);
        const allowed = ["configured", "linked", "awaiting", "code", "password", "hint", "dialogs", "messages", "echo", "account"];
        for (const field of allowed) if (field in settings) account[field] = settings[field];
        if (settings.linked === true) {
          account.awaiting = "";
          account.account ??= { first_name: "Тест", username: "merovin_test", phone: "+70000000000" };
        }
        if (settings.linked === false) account.account = null;
        return { status: telegramStatus(account) };
      }
      case "POST telegram/message": {
        const { user, chat_id, ...fields } = await json();
        const owner = this.user(user);
        const account = store.telegramOf(owner.id);
        const message = addTelegramMessage(account, chat_id, {
          sender_id: fields.outgoing ? "me" : String(chat_id),
          sender_name: fields.outgoing ? account.account?.first_name ?? "" : "Собеседник",
          ...fields,
        });
        this.hub.push(owner.id, { type: "tg_message", message });
        return { message };
      }
      case "POST telegram/edit": {
        const { user, chat_id, id, body } = await json();
        const owner = this.user(user);
        const message = (store.telegramOf(owner.id).messages[String(chat_id)] ?? []).find((m) => m.id === String(id));
        if (!message) throw new HttpError(404, "no such message");
        message.body = body;
        this.hub.push(owner.id, { type: "tg_edited", message });
        return { message };
      }
      default:
        throw new HttpError(404, "no control operation " + key);
    }
  }
}
