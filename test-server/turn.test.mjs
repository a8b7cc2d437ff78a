// The relay credentials of GET /api/ice, checked the way the relay checks them.
import assert from "node:assert/strict";
import { createHmac } from "node:crypto";
import { after, before, describe, test } from "node:test";
import { controlClient } from "./control-client.mjs";
import { restClient, spawnServer } from "./harness.mjs";
import { TURN_TTL_SECONDS, turnServers } from "./turn.mjs";

const SECRET = "s3cret-for-tests";
const URLS = ["turn:127.0.0.1:3478?transport=udp", "turn:127.0.0.1:3478?transport=tcp"];

describe("turnServers", () => {
  test("user name '<expiry>:<userId>', credential base64(HMAC-SHA1(secret, user name))", () => {
    const [entry] = turnServers({ secret: SECRET, urls: URLS }, "u7", 1_700_000_000_500);
    const expiry = 1_700_000_000 + TURN_TTL_SECONDS;
    assert.equal(entry.username, `${expiry}:u7`);
    assert.equal(entry.credential, createHmac("sha1", SECRET).update(`${expiry}:u7`).digest("base64"));
    assert.match(entry.credential, /^[A-Za-z0-9+/]{27}=$/);
    assert.deepEqual(entry.urls, URLS);
  });

  for (const [title, turn] of [
    ["no relay", null],
    ["a relay without a secret", { secret: "", urls: URLS }],
    ["a secret without an address", { secret: SECRET, urls: [] }],
  ]) {
    test(`${title}: no entry`, () => assert.deepEqual(turnServers(turn, "u1"), []));
  }
});

describe("GET /api/ice of a server started with a relay", () => {
  let server;
  let rest;
  let control;
  before(async () => {
    server = await spawnServer({ args: URLS.flatMap((url) => ["--turn-url", url]), env: { TURN_SECRET: SECRET } });
    rest = restClient(server.url);
    control = controlClient(server.url);
  });
  after(() => server?.stop());

  test("answers each user's own credentials for the relay, valid for a day, the secret never shown", async () => {
    const { user, token } = await control.createUser({ username: "anna" });
    const before = Math.floor(Date.now() / 1000);
    const res = await rest("GET", "/api/ice", { token });
    assert.equal(res.status, 200);
    const { ice_servers } = res.json;
    assert.equal(ice_servers.length, 1);
    const { urls, username, credential } = ice_servers[0];
    assert.deepEqual(urls, URLS);
    const [expiry, id] = username.split(":");
    assert.equal(id, user.id);
    assert.ok(Number(expiry) >= before + TURN_TTL_SECONDS && Number(expiry) <= before + TURN_TTL_SECONDS + 5);
    assert.equal(credential, createHmac("sha1", SECRET).update(username).digest("base64"));
    assert.ok(!JSON.stringify(ice_servers).includes(SECRET));
    assert.ok(!server.output().includes(SECRET));
  });

  test("a list set through the control interface replaces it until reset; signed out is refused", async () => {
    const { token } = await control.createUser({ username: "boris" });
    await control.setIceServers([{ urls: "stun:127.0.0.1:3478" }]);
    assert.deepEqual((await rest("GET", "/api/ice", { token })).json.ice_servers, [{ urls: "stun:127.0.0.1:3478" }]);
    await control.reset();
    const { token: again } = await control.createUser({ username: "boris" });
    assert.equal((await rest("GET", "/api/ice", { token: again })).json.ice_servers[0].urls.length, 2);
    assert.equal((await rest("GET", "/api/ice")).status, 401);
  });
});

test("a relay address without its secret stops the server at start", async () => {
  await assert.rejects(spawnServer({ args: ["--turn-url", URLS[0]], env: { TURN_SECRET: "" } }), /ended \(2\)/);
});
