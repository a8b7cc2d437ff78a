// The test server's steerable Telegram account: what the browser tests of the
// Telegram bridge rely on beyond the plain sign-in and send.
import assert from "node:assert/strict";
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

async function linkedUser(settings = {}) {
  const { token } = await control.createUser("anna");
  await control.telegram("anna", { linked: true, ...settings });
  const socket = await openSocket(server.url, token);
  sockets.push(socket);
  return { token, socket };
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
