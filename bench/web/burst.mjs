// A burst of 10,000 messages into the open chat against the same burst into a
// bare page appending rows, side by side in one run, inside the browser tests'
// namespace (bash e2e/run.sh --run bench/web/burst.mjs). A peer's socket sends
// them as fast as it can; each side is timed from the first send until the
// frame that shows the last one is drawn. Budget: the client within 2× of the
// bare page. Times are the system clock's, in Node and in the pages alike.
import { performance } from "node:perf_hooks";
import WebSocket from "ws";
import { launchChromium } from "../../e2e/chromium.mjs";
import { SERVER, control, openSignedIn } from "../../e2e/tests/browser.mjs";
import { barePage } from "./bare-page.mjs";

const MESSAGES = Number(process.env.BENCH_BURST ?? 10000);
const ROUNDS = Number(process.env.BENCH_BURST_ROUNDS ?? 1);
const NOW = "performance.timeOrigin + performance.now()";
const now = () => performance.timeOrigin + performance.now();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function socketOf(token) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(SERVER.replace(/^http/, "ws") + "/ws?token=" + encodeURIComponent(token));
    ws.once("open", () => resolve(ws));
    ws.once("error", reject);
  });
}

/** In the page: resolves with the time of the frame drawn after a node with `text` was added. */
function lastDrawn(page, text) {
  return page.evaluate(
    ([text, now]) =>
      new Promise((resolve) => {
        const clock = new Function("return " + now);
        const observer = new MutationObserver((records) => {
          const added = records.some((r) => [...r.addedNodes].some((node) => node.textContent?.includes(text)));
          if (!added) return;
          observer.disconnect();
          // a task queued from the frame's callback runs once that frame is painted
          requestAnimationFrame(() => setTimeout(() => resolve(clock())));
        });
        observer.observe(document.body, { subtree: true, childList: true });
      }),
    [text, NOW],
  );
}

/** Sends the burst from `ws` to `to`; answers the time of the first send. */
function burst(ws, to, round) {
  const start = now();
  for (let i = 0; i < MESSAGES; i++) {
    ws.send(JSON.stringify({ type: "message", to, body: `r${round} №${i}.`, kind: "text", client_id: `burst-${round}-${i}` }));
  }
  return start;
}

const browser = await launchChromium();
try {
  await control.reset();
  const anna = await control.createUser({ username: "burst_anna", display_name: "Анна" });
  const boris = await control.createUser({ username: "burst_boris", display_name: "Борис" });
  const carol = await control.createUser({ username: "burst_carol" });
  const dan = await control.createUser({ username: "burst_dan" });
  await control.befriend(anna.user.id, boris.user.id);
  await control.befriend(carol.user.id, dan.user.id);
  const client = await openSignedIn(await (await browser.newContext({ viewport: { width: 1180, height: 780 } })).newPage(), anna.token);
  const bare = await barePage(browser, dan.token);
  const [fromBoris, fromCarol] = [await socketOf(boris.token), await socketOf(carol.token)];
  const openChat = async () => {
    await client.locator(`[data-friend-id="${boris.user.id}"]`).click();
    await client.getByLabel("Сообщение для Борис").waitFor();
  };
  await openChat();

  const times = { client: [], bare: [] };
  for (let round = 0; round < ROUNDS; round++) {
    const last = `r${round} №${MESSAGES - 1}.`;
    let drawn = lastDrawn(client, last);
    let start = burst(fromBoris, anna.user.id, round);
    times.client.push((await drawn) - start);
    drawn = lastDrawn(bare, last);
    start = burst(fromCarol, dan.user.id, round);
    times.bare.push((await drawn) - start);
    // the next round into a chat opened afresh, as a reader coming back finds it (the
    // button shows only in a narrow window; a query by label would compute the names
    // of every row's elements: 30 s)
    if (round + 1 < ROUNDS) {
      await client.locator('button[aria-label="Назад"]').evaluate((back) => back.click());
      await openChat();
    }
  }
  const [c, b] = [median(times.client), median(times.bare)];
  const ratio = c / b;
  console.log(
    `burst of ${MESSAGES.toLocaleString("en")} messages into the open chat until the last is drawn (median of ${ROUNDS} round${ROUNDS > 1 ? "s" : ""}): ` +
      `client ${c.toFixed(0)} ms, bare page ${b.toFixed(0)} ms, ratio ${ratio.toFixed(2)} ` +
      `(${ratio < 2 ? "within budget" : "OVER BUDGET"}: below 2)`,
  );
  fromBoris.close();
  fromCarol.close();
} finally {
  await browser.close();
}
