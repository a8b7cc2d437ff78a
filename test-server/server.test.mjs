// The test server against an independent client: plain fetch and the ws
// package, talking to `main.mjs` started as a child process.
import assert from "node:assert/strict";
import { request } from "node:http";
import { after, before, beforeEach, describe, test } from "node:test";
import { controlClient } from "./control-client.mjs";
import { openSocket, restClient, spawnServer } from "./harness.mjs";

let server;
let rest;
let control;
const sockets = [];

before(async () => {
  server = await spawnServer();
  rest = restClient(server.url);
  control = controlClient(server.url);
});

after(async () => {
  await Promise.all(sockets.map((s) => s.close()));
  await server?.stop();
});

beforeEach(() => control.reset());

async function connect(token) {
  const socket = await openSocket(server.url, token);
  sockets.push(socket);
  return socket;
}

/** Two accepted friends, each with an open socket. */
async function friends() {
  const anna = await control.createUser({ username: "anna", display_name: "Анна" });
  const boris = await control.createUser({ username: "boris" });
  await control.befriend("anna", "boris");
  const a = await connect(anna.token);
  const b = await connect(boris.token);
  await a.next("presence"); // boris came online
  return { anna, boris, a, b };
}

describe("HTTP rules", () => {
  test("pre-flight allows the four methods with Content-Type and Authorization", async () => {
    const res = await rest("OPTIONS", "/api/friends/request", {
      headers: {
        Origin: "app://localhost",
        "Access-Control-Request-Method": "PATCH",
        "Access-Control-Request-Headers": "content-type,authorization",
      },
    });
    assert.ok(res.status === 204 || res.status === 200);
    assert.equal(res.headers.get("access-control-allow-origin"), "*");
    const methods = res.headers.get("access-control-allow-methods");
    for (const method of ["GET", "POST", "PATCH", "DELETE"]) assert.match(methods, new RegExp(`\\b${method}\\b`));
    assert.match(res.headers.get("access-control-allow-headers"), /content-type/i);
    assert.match(res.headers.get("access-control-allow-headers"), /authorization/i);
  });

  const errorCases = [
    ["unknown path", "GET", "/api/nothing", {}, 404],
    ["no token", "GET", "/api/me", {}, 401],
    ["unknown token", "GET", "/api/friends", { token: "forged" }, 401],
    ["wrong method", "PUT", "/api/me", {}, 405],
    ["body not JSON", "POST", "/api/auth/login", { body: "{oops" }, 400],
    ["wrong password", "POST", "/api/auth/login", { body: { username: "anna", password: "nope-nope" } }, 401],
  ];
  for (const [name, method, path, options, status] of errorCases) {
    test(`${name}: ${status} with CORS and {"error": text}`, async () => {
      await control.createUser("anna");
      const res = await rest(method, path, options);
      assert.equal(res.status, status);
      assert.equal(res.headers.get("access-control-allow-origin"), "*");
      assert.match(res.headers.get("content-type"), /^application\/json/);
      assert.equal(typeof res.json.error, "string");
      assert.ok(res.json.error.length > 0);
    });
  }

  test("a path part that is not valid percent-encoding is a 400, not a crash", async () => {
    const anna = await control.createUser("anna");
    const res = await rest("GET", "/api/messages/%E0%A4%A", { token: anna.token });
    assert.equal(res.status, 400);
  });
});

describe("accounts", () => {
  test("register, sign in and read the own record with the token", async () => {
    const reg = await rest("POST", "/api/auth/register", {
      body: { username: "dorin", display_name: "Дорин", password: "secret1" },
    });
    assert.equal(reg.status, 200);
    assert.equal(reg.json.user.display_name, "Дорин");
    assert.equal(typeof reg.json.token, "string");
    for (const field of ["id", "username", "display_name", "bio", "avatar_color", "created_at"]) {
      assert.ok(field in reg.json.user, field);
    }

    const login = await rest("POST", "/api/auth/login", { body: { username: "dorin", password: "secret1" } });
    assert.equal(login.status, 200);
    assert.notEqual(login.json.token, reg.json.token);
    const me = await rest("GET", "/api/me", { token: login.json.token });
    assert.deepEqual(me.json, reg.json.user);
  });

  test("refusals carry the server's own words", async () => {
    await rest("POST", "/api/auth/register", { body: { username: "dorin", display_name: "", password: "secret1" } });
    const cases = [
      [{ username: "dorin", display_name: "", password: "secret1" }, 409, "Это имя пользователя уже занято"],
      [{ username: "zo", display_name: "", password: "secret1" }, 400, /Имя пользователя/],
      [{ username: "zoran", display_name: "", password: "12345" }, 400, "Пароль должен быть не короче 6 символов"],
    ];
    for (const [body, status, text] of cases) {
      const res = await rest("POST", "/api/auth/register", { body });
      assert.equal(res.status, status);
      if (typeof text === "string") assert.equal(res.json.error, text);
      else assert.match(res.json.error, text);
    }
    const wrong = await rest("POST", "/api/auth/login", { body: { username: "dorin", password: "secret2" } });
    assert.equal(wrong.json.error, "Неверное имя пользователя или пароль");
  });

  test("an empty display name becomes the user name", async () => {
    const reg = await rest("POST", "/api/auth/register", { body: { username: "vera", display_name: "", password: "secret1" } });
    assert.equal(reg.json.user.display_name, "vera");
  });

  test("a profile change answers the record and reaches friends as user_updated", async () => {
    const { anna, b } = await friends();
    const res = await rest("PATCH", "/api/me", {
      token: anna.token,
      body: { display_name: "Анна К.", bio: "привет", avatar_color: "#10b981" },
    });
    assert.equal(res.status, 200);
    assert.equal(res.json.display_name, "Анна К.");
    const pushed = await b.next("user_updated");
    assert.deepEqual(pushed.user, res.json);
    const bad = await rest("PATCH", "/api/me", {
      token: anna.token,
      body: { display_name: "x", bio: "", avatar_color: "red;background:url(x)" },
    });
    assert.equal(bad.status, 400);
  });
});

describe("friends", () => {
  test("request, push, accept: both lists agree", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser("boris");
    const a = await connect(anna.token);
    const b = await connect(boris.token);

    assert.equal((await rest("POST", "/api/friends/request", { token: anna.token, body: { username: "boris" } })).status, 200);
    const request = await b.next("friend_request");
    assert.equal(request.user.id, anna.user.id);
    assert.equal(request.user.display_name, "Анна");

    const incoming = (await rest("GET", "/api/friends", { token: boris.token })).json;
    assert.deepEqual(
      incoming.map((f) => [f.id, f.status, f.direction, f.online]),
      [[anna.user.id, "pending", "incoming", true]],
    );
    const outgoing = (await rest("GET", "/api/friends", { token: anna.token })).json;
    assert.deepEqual(outgoing.map((f) => [f.status, f.direction]), [["pending", "outgoing"]]);

    await rest("POST", "/api/friends/accept", { token: boris.token, body: { user_id: anna.user.id } });
    const accepted = await a.next("friend_accepted");
    assert.equal(accepted.user.id, boris.user.id);
    const list = (await rest("GET", "/api/friends", { token: anna.token })).json;
    assert.equal(list[0].status, "accepted");
    for (const field of ["last_seen", "unread", "online", "username", "avatar_color"]) assert.ok(field in list[0], field);
  });

  test("decline removes the friendship and tells the other side", async () => {
    const { anna, boris, b } = await friends();
    await rest("POST", "/api/friends/decline", { token: anna.token, body: { user_id: boris.user.id } });
    await b.next("friend_removed");
    assert.deepEqual((await rest("GET", "/api/friends", { token: boris.token })).json, []);
  });

  test("people search finds by name, with online, and never the searcher", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна Ким" });
    await control.createUser({ username: "annette" });
    const res = await rest("GET", "/api/users/search?q=" + encodeURIComponent("ann"), { token: anna.token });
    assert.deepEqual(res.json.map((u) => [u.username, u.online]), [["annette", false]]);
    const cyrillic = await rest("GET", "/api/users/search?q=" + encodeURIComponent("ким"), { token: (await control.createUser("zed")).token });
    assert.deepEqual(cyrillic.json.map((u) => u.username), ["anna"]);
  });
});

describe("messages", () => {
  test("a message is acknowledged to the sender and pushed to the recipient, then listed in history", async () => {
    const { anna, boris, a, b } = await friends();
    a.send({ type: "message", to: boris.user.id, body: "Привет", kind: "text", client_id: "c-1" });
    const ack = await a.next("message_ack");
    assert.equal(ack.client_id, "c-1");
    assert.equal(ack.message.body, "Привет");
    assert.equal(ack.message.sender_id, anna.user.id);
    assert.equal(ack.message.recipient_id, boris.user.id);
    const pushed = await b.next("message");
    assert.deepEqual(pushed.message, ack.message);

    const unread = (await rest("GET", "/api/friends", { token: boris.token })).json[0].unread;
    assert.equal(unread, 1);
    const history = await rest("GET", `/api/messages/${anna.user.id}?limit=60`, { token: boris.token });
    assert.deepEqual(history.json, [ack.message]);

    await rest("POST", `/api/messages/${anna.user.id}/read`, { token: boris.token, body: {} });
    const read = await a.next("read");
    assert.equal(read.from, boris.user.id);
    assert.equal((await rest("GET", "/api/friends", { token: boris.token })).json[0].unread, 0);
  });

  test("a message sent again under its client id is acknowledged with the stored one, not stored twice", async () => {
    const { boris, a } = await friends();
    a.send({ type: "message", to: boris.user.id, body: "раз", kind: "text", client_id: "c-1" });
    const first = await a.next("message_ack");
    a.send({ type: "message", to: boris.user.id, body: "раз", kind: "text", client_id: "c-1" });
    const again = await a.next("message_ack");
    assert.deepEqual(again.message, first.message);
    assert.equal((await control.state()).messages.length, 1);
  });

  test("history is the last `limit` messages, oldest first", async () => {
    const { anna, boris } = await friends();
    for (const body of ["1", "2", "3"]) await control.createMessage({ from: "anna", to: "boris", body });
    const res = await rest("GET", `/api/messages/${boris.user.id}?limit=2`, { token: anna.token });
    assert.deepEqual(res.json.map((m) => m.body), ["2", "3"]);
    // a server that caps its pages gives no more, whatever is asked
    await control.capHistory(1);
    const capped = await rest("GET", `/api/messages/${boris.user.id}?limit=60`, { token: anna.token });
    assert.deepEqual(capped.json.map((m) => m.body), ["3"]);
  });

  test("only the sender deletes; both sides hear message_deleted; 204 without a body", async () => {
    const { anna, boris, a, b } = await friends();
    const message = await control.createMessage({ from: "anna", to: "boris", body: "ой" });
    const refused = await rest("DELETE", `/api/messages/id/${message.id}`, { token: boris.token });
    assert.equal(refused.status, 403);
    const res = await rest("DELETE", `/api/messages/id/${message.id}`, { token: anna.token });
    assert.equal(res.status, 204);
    assert.equal(res.text, "");
    assert.equal(res.headers.get("access-control-allow-origin"), "*");
    assert.equal((await a.next("message_deleted")).id, message.id);
    assert.equal((await b.next("message_deleted")).id, message.id);
    const [stored] = (await rest("GET", `/api/messages/${anna.user.id}`, { token: boris.token })).json;
    assert.equal(stored.deleted, true);
    assert.equal(stored.body, "");
  });

  test("sending to someone who is not a friend is refused with an error push", async () => {
    const anna = await control.createUser("anna");
    const zed = await control.createUser("zed");
    const a = await connect(anna.token);
    a.send({ type: "message", to: zed.user.id, body: "hi", kind: "text", client_id: "c" });
    assert.equal(typeof (await a.next("error")).error, "string");
    assert.deepEqual((await control.state()).messages, []);
  });

  test("typing reaches the peer with the sender as from", async () => {
    const { anna, boris, a, b } = await friends();
    a.send({ type: "typing", to: boris.user.id, from: "someone-else" });
    assert.deepEqual(await b.next("typing"), { type: "typing", from: anna.user.id });
  });
});

describe("call signalling", () => {
  for (const omit of [false, true]) {
    test(`each call message is relayed with the sender's from${omit ? " (only the offer, when told to omit it)" : ""}, whatever the client put there`, async () => {
      const { anna, boris, a, b } = await friends();
      if (omit) await control.omitCallSenders();
      const sdp = { type: "offer", sdp: "v=0" };
      const cases = [
        { type: "call_offer", sdp, video: true },
        { type: "call_answer", sdp: { type: "answer", sdp: "v=0" } },
        { type: "call_ice", candidate: { candidate: "candidate:1 1 udp 1 127.0.0.1 9 typ host", sdpMid: "0" } },
        { type: "call_media", camera: false, screen: true, muted: false },
        { type: "call_reject" },
        { type: "call_end" },
      ];
      for (const fields of cases) {
        a.send({ ...fields, to: boris.user.id, from: boris.user.id });
        const relayed = await b.next(fields.type);
        const sender = omit && fields.type !== "call_offer" ? {} : { from: anna.user.id };
        assert.deepEqual(relayed, { ...fields, ...sender }, fields.type);
      }
    });
  }

  test("an offer to a friend without a socket is rejected at once on the peer's behalf", async () => {
    const anna = await control.createUser("anna");
    const boris = await control.createUser("boris");
    await control.befriend("anna", "boris");
    const a = await connect(anna.token);
    a.send({ type: "call_offer", to: boris.user.id, sdp: { type: "offer", sdp: "v=0" }, video: false });
    assert.deepEqual(await a.next("call_reject"), { type: "call_reject", from: boris.user.id });
  });

  test("presence: a friend going offline is announced", async () => {
    const { boris, a, b } = await friends();
    await b.close();
    assert.deepEqual(await a.next("presence"), { type: "presence", user_id: boris.user.id, online: false });
  });
});

describe("files", () => {
  async function upload(token, { name = "note.txt", type = "text/plain", content = "hello", duration } = {}) {
    const form = new FormData();
    form.append("file", new Blob([content], { type }), name);
    if (duration !== undefined) form.append("duration_ms", duration);
    const res = await fetch(server.url + "/api/upload", {
      method: "POST",
      headers: token ? { Authorization: "Bearer " + token } : {},
      body: form,
    });
    return { status: res.status, cors: res.headers.get("access-control-allow-origin"), json: await res.json() };
  }

  test("upload answers the AttachmentRecord; the uploader and the message's recipient may download", async () => {
    const { anna, boris, a, b } = await friends();
    const zed = await control.createUser("zed");
    const up = await upload(anna.token, { name: "voice-1.ogg", type: "audio/ogg", content: "OggS....", duration: "1235" });
    assert.equal(up.status, 200);
    assert.equal(up.cors, "*");
    assert.deepEqual(
      { filename: up.json.filename, mime: up.json.mime, size: up.json.size, duration_ms: up.json.duration_ms },
      { filename: "voice-1.ogg", mime: "audio/ogg", size: 8, duration_ms: 1235 },
    );

    const download = (token) =>
      fetch(`${server.url}/api/files/${up.json.id}`, { headers: token ? { Authorization: "Bearer " + token } : {} });
    const own = await download(anna.token);
    assert.equal(own.status, 200);
    assert.equal(own.headers.get("content-type"), "audio/ogg");
    assert.equal(await own.text(), "OggS....");
    assert.equal((await download(null)).status, 401);
    assert.equal((await download(boris.token)).status, 403);

    a.send({ type: "message", to: boris.user.id, body: "", kind: "voice", attachment_id: up.json.id, client_id: "v" });
    assert.deepEqual((await b.next("message")).message.attachment, up.json);
    assert.equal((await download(boris.token)).status, 200);
    assert.equal((await download(zed.token)).status, 403);
  });

  test("a file name outside ASCII is stored as sent", async () => {
    const anna = await control.createUser("anna");
    const up = await upload(anna.token, { name: "отчёт за май.pdf", type: "application/pdf" });
    assert.equal(up.json.filename, "отчёт за май.pdf");
  });

  test("upload without a duration stores none; without a token or a file it is refused", async () => {
    const anna = await control.createUser("anna");
    assert.equal((await upload(anna.token)).json.duration_ms, null);
    const refused = await upload(null);
    assert.equal(refused.status, 401);
    assert.equal(refused.cors, "*");
    const noFile = await rest("POST", "/api/upload", { token: anna.token, body: {} });
    assert.equal(noFile.status, 400);
  });

  test("an upload cut off before its end stores nothing and is logged as aborted; a whole one is stored and listed", async () => {
    const anna = await control.createUser("anna");
    const boundary = "cut";
    const head = `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="big.bin"\r\n\r\n`;
    const { hostname, port } = new URL(server.url);
    const req = request({
      host: hostname,
      port,
      method: "POST",
      path: "/api/upload",
      headers: {
        Authorization: "Bearer " + anna.token,
        "Content-Type": `multipart/form-data; boundary=${boundary}`,
        "Content-Length": head.length + 100_000,
      },
    });
    req.on("error", () => {});
    req.write(head + "x".repeat(50_000));
    const [started] = await control.waitFor(() => control.requests({ path: "/api/upload" }).then((r) => r.length && r));
    assert.equal(started.body, null);
    req.destroy();
    const [entry] = await control.waitFor(() =>
      control.requests({ path: "/api/upload" }).then((r) => r[0]?.body && r),
    );
    assert.deepEqual(entry.body, { aborted: true });
    assert.deepEqual((await control.state()).files, []);

    const whole = await upload(anna.token, { name: "small.txt" });
    assert.deepEqual((await control.state()).files, [{ ...whole.json, owner: anna.user.id }]);
  });

  test("an avatar set on the profile is served to any signed-in user", async () => {
    const anna = await control.createUser("anna");
    const zed = await control.createUser("zed");
    const up = await upload(anna.token, { name: "avatar.jpg", type: "image/jpeg", content: "JPEG" });
    assert.equal((await rest("GET", `/api/avatars/${up.json.id}`, { token: zed.token })).status, 404);
    await rest("PATCH", "/api/me", { token: anna.token, body: { avatar_id: up.json.id } });
    const res = await rest("GET", `/api/avatars/${up.json.id}`, { token: zed.token });
    assert.equal(res.status, 200);
    assert.equal(res.text, "JPEG");
  });
});

describe("realtime socket", () => {
  test("a socket without a valid token is refused", async () => {
    await assert.rejects(openSocket(server.url, "forged"), (e) => e.status === 401);
  });
});

describe("telegram", () => {
  test("code, cloud password, dialogs, history, send and read", async () => {
    const anna = await control.createUser("anna");
    const t = anna.token;
    await control.telegram("anna", { password: "cloud", hint: "кот" });
    assert.deepEqual((await rest("GET", "/api/telegram/status", { token: t })).json, {
      configured: true,
      linked: false,
      awaiting: "",
      account: null,
    });
    assert.equal((await rest("POST", "/api/telegram/login/code", { token: t, body: { phone: "+7 900 000-00-00" } })).status, 200);
    assert.equal((await rest("POST", "/api/telegram/login/verify", { token: t, body: { code: "0000" } })).json.error, "Неверный код");
    const verify = await rest("POST", "/api/telegram/login/verify", { token: t, body: { code: "12345" } });
    assert.deepEqual(verify.json, { status: "password_required", hint: "кот" });
    await rest("POST", "/api/telegram/login/password", { token: t, body: { password: "cloud" } });
    const status = (await rest("GET", "/api/telegram/status", { token: t })).json;
    assert.equal(status.linked, true);
    assert.equal(typeof status.account.first_name, "string");

    const { dialogs } = (await rest("GET", "/api/telegram/dialogs", { token: t })).json;
    const chat = dialogs[0];
    assert.equal(typeof chat.id, "string");
    const { messages } = (await rest("GET", `/api/telegram/messages/${chat.id}?limit=60`, { token: t })).json;
    assert.ok(messages.every((m) => m.chat_id === chat.id));

    const asText = await rest("POST", "/api/telegram/send", { token: t, body: { chat_id: chat.id, body: "x", kind: "text" } });
    assert.equal(asText.status, 400, "chat_id must come as a JSON number");
    const sent = await rest("POST", "/api/telegram/send", { token: t, body: { chat_id: Number(chat.id), body: "Ответ", kind: "text" } });
    assert.equal(sent.json.message.chat_id, chat.id);
    assert.equal(sent.json.message.outgoing, true);
    await rest("POST", "/api/telegram/read", { token: t, body: { chat_id: Number(chat.id) } });
    assert.equal((await rest("GET", "/api/telegram/dialogs", { token: t })).json.dialogs[0].unread, 0);

    const media = await fetch(`${server.url}/api/telegram/media/${chat.id}/1`, { headers: { Authorization: "Bearer " + t } });
    assert.equal(media.headers.get("content-type"), "image/png");
    assert.equal((await rest("POST", "/api/telegram/logout", { token: t, body: {} })).status, 200);
    assert.equal((await rest("GET", "/api/telegram/dialogs", { token: t })).status, 409);
  });

  test("a steered incoming message is pushed as tg_message", async () => {
    const anna = await control.createUser("anna");
    const a = await connect(anna.token);
    await control.telegram("anna", { linked: true });
    await control.telegramMessage("anna", "1001", { body: "Снова привет" });
    const pushed = await a.next("tg_message");
    assert.equal(pushed.message.chat_id, "1001");
    assert.equal(pushed.message.outgoing, false);
  });
});

describe("control interface", () => {
  test("faults: a status with a text, a raw body, then back to normal", async () => {
    const anna = await control.createUser("anna");
    await control.fail("/api/me", { status: 503, error: "Технические работы" });
    await control.fail("/api/me", { status: 502, body: "<html>bad gateway</html>" });
    const first = await rest("GET", "/api/me", { token: anna.token });
    assert.deepEqual([first.status, first.json, first.headers.get("access-control-allow-origin")], [503, { error: "Технические работы" }, "*"]);
    const second = await rest("GET", "/api/me", { token: anna.token });
    assert.deepEqual([second.status, second.text], [502, "<html>bad gateway</html>"]);
    assert.equal((await rest("GET", "/api/me", { token: anna.token })).status, 200);
  });

  test("a hanging request stays unanswered until reset", async () => {
    await control.fail("/api/auth/login", { hang: true });
    const pending = rest("POST", "/api/auth/login", { body: { username: "x", password: "y" } }).then(
      () => "answered",
      () => "cut",
    );
    const outcome = await Promise.race([pending, new Promise((r) => setTimeout(() => r("hanging"), 200))]);
    assert.equal(outcome, "hanging");
    await control.reset();
    assert.equal(await pending, "cut");
  });

  test("a cut request gets no answer at all, as from a server that is down", async () => {
    const anna = await control.createUser("anna");
    await control.fail("/api/me", { cut: true });
    await assert.rejects(rest("GET", "/api/me", { token: anna.token }), TypeError);
    assert.equal((await rest("GET", "/api/me", { token: anna.token })).status, 200);
  });

  test("the socket handshake can be failed; drop closes a user's sockets", async () => {
    const anna = await control.createUser("anna");
    await control.fail("/ws", { status: 503 });
    await assert.rejects(openSocket(server.url, anna.token), (e) => e.status === 503);
    const a = await connect(anna.token);
    const closed = new Promise((r) => a.ws.once("close", r));
    assert.equal(await control.drop("anna"), 1);
    await closed;
    assert.equal(await control.sockets("anna"), 0);
  });

  test("what clients sent: REST bodies and headers, socket messages", async () => {
    const { anna, boris, a } = await friends();
    await rest("OPTIONS", "/api/friends/decline", { headers: { "Access-Control-Request-Method": "POST" } });
    await rest("POST", "/api/friends/decline", { token: anna.token, body: { user_id: boris.user.id } });
    assert.deepEqual((await control.requests({ path: "/api/friends/*" })).map((r) => r.method), ["POST"]);
    assert.equal((await control.requests({ method: "OPTIONS" })).length, 1);
    const [entry] = await control.requests({ path: "/api/friends/*", method: "POST" });
    assert.deepEqual(entry.body, { user_id: boris.user.id });
    assert.equal(entry.headers.authorization, "Bearer " + anna.token);
    a.send({ type: "ping" });
    await control.waitFor(async () => (await control.socketLog({ user: "anna", direction: "in", type: "ping" })).length === 1);
  });

  test("a pushed object arrives as it is", async () => {
    const anna = await control.createUser("anna");
    const a = await connect(anna.token);
    assert.equal(await control.push("anna", { type: "error", error: "Проверка" }), 1);
    assert.deepEqual(await a.next("error"), { type: "error", error: "Проверка" });
  });
});

// The steerable Telegram account: what the browser tests of the bridge rely on.
async function linkedUser(settings = {}) {
  const { token } = await control.createUser("anna");
  await control.telegram("anna", { linked: true, ...settings });
  return { token, socket: await connect(token) };
}

const send = (token, body) => rest("POST", "/api/telegram/send", { token, body: { chat_id: 1001, body, kind: "text" } });

describe("telegram control", () => {
  test("echo pushes each send back once as tg_message, the stored message as answered; without it nothing is pushed", async () => {
    const { token, socket } = await linkedUser();
    await send(token, "тихо");
    await control.telegram("anna", { echo: true });
    const answer = (await send(token, "эхо")).json.message;
    const pushed = await socket.next("tg_message");
    assert.deepEqual(pushed.message, answer);
    assert.equal(answer.client_id, undefined, "the server does not know the client's id");
    assert.deepEqual(socket.pending(), []);
  });

  test("the linked account can be given, and a send can be failed once through a fault", async () => {
    const { token } = await linkedUser({ account: { first_name: "Ева", username: null, phone: null } });
    assert.deepEqual((await rest("GET", "/api/telegram/status", { token })).json.account, { first_name: "Ева", username: null, phone: null });
    await control.fail("/api/telegram/send", { status: 502, error: "Telegram недоступен" });
    assert.deepEqual([(await send(token, "раз")).status, (await send(token, "раз")).status], [502, 200]);
  });

  test("an edit pushes tg_edited with the whole changed message", async () => {
    const { socket } = await linkedUser();
    const edited = await control.telegramEdit("anna", "1001", "2", "Привет, исправлено");
    const pushed = await socket.next("tg_edited");
    assert.deepEqual([pushed.message, pushed.message.body, pushed.message.chat_id], [edited, "Привет, исправлено", "1001"]);
  });
});
