// A message sent over the realtime socket until it reaches the peer's socket,
// through the in-memory test server on loopback: p50 and p99 over 1,000
// messages sent one after another. Budget, well under a frame (16.7 ms):
// p50 within a quarter of it and p99 within half.
import { performance } from "node:perf_hooks";
import WebSocket from "ws";
import { restClient, spawnServer } from "../../test-server/harness.mjs";

const COUNT = 1000;
const WARM_UP = 50;
const FRAME_MS = 1000 / 60;

function open(url, token) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url.replace(/^http/, "ws") + "/ws?token=" + encodeURIComponent(token));
    ws.once("open", () => resolve(ws));
    ws.once("error", reject);
  });
}

function nextMessage(ws) {
  return new Promise((resolve) => {
    const onMessage = (data) => {
      const message = JSON.parse(data.toString());
      if (message.type !== "message") return;
      ws.off("message", onMessage);
      resolve(message);
    };
    ws.on("message", onMessage);
  });
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

const server = await spawnServer();
try {
  const control = restClient(server.url);
  const alice = (await control("POST", "/__control/users", { body: { username: "bench_alice" } })).json;
  const bob = (await control("POST", "/__control/users", { body: { username: "bench_bob" } })).json;
  await control("POST", "/__control/friendships", { body: { from: alice.user.id, to: bob.user.id } });
  const sender = await open(server.url, alice.token);
  const peer = await open(server.url, bob.token);

  const times = [];
  for (let i = 0; i < WARM_UP + COUNT; i++) {
    const arrived = nextMessage(peer);
    const start = performance.now();
    sender.send(JSON.stringify({ type: "message", to: bob.user.id, body: `m${i}`, kind: "text", client_id: `c${i}` }));
    await arrived;
    if (i >= WARM_UP) times.push(performance.now() - start);
  }
  sender.close();
  peer.close();

  times.sort((a, b) => a - b);
  const p50 = percentile(times, 50);
  const p99 = percentile(times, 99);
  const verdict = p50 <= FRAME_MS / 4 && p99 <= FRAME_MS / 2 ? "within budget" : "OVER BUDGET";
  console.log(
    `message to peer through the test server (${COUNT} messages): p50 ${p50.toFixed(3)} ms, p99 ${p99.toFixed(3)} ms ` +
      `(${verdict}: p50 <= ${(FRAME_MS / 4).toFixed(1)} ms, p99 <= ${(FRAME_MS / 2).toFixed(1)} ms)`,
  );
} finally {
  await server.stop();
}
