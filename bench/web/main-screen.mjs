// The main screen against bare pages, side by side in one run, inside the
// browser tests' namespace (bash e2e/run.sh --run bench/web/main-screen.mjs):
// 1. a text sent in one context (Enter in the composer) until its bubble is in
//    the peer's list, against a bare page that sends the same frame on its own
//    socket and a bare peer page that appends a row for it;
// 2. opening a conversation of 60 messages until its last row is on screen,
//    against a bare page that fetches the same history and appends its rows.
// Times are taken in the pages (performance.timeOrigin + now, one system clock).
import { launchChromium } from "../../e2e/chromium.mjs";
import { SERVER, control, openSignedIn } from "../../e2e/tests/browser.mjs";
import { barePage } from "./bare-page.mjs";
import { twoChats } from "./two-chats.mjs";

const MESSAGES = Number(process.env.BENCH_MESSAGES ?? 1000);
const OPENS = Number(process.env.BENCH_OPENS ?? 40);
const WARM_UP = 20;
// Both chats are opened afresh this often, so each list holds what an opening
// loads (60) plus up to this many: the length a real chat shows.
const REOPEN_EVERY = 100;

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const figures = (values) => `p50 ${percentile(values, 50).toFixed(2)} ms, p99 ${percentile(values, 99).toFixed(2)} ms`;
const ratio = (a, b) => (percentile(a, 50) / percentile(b, 50)).toFixed(2);

/** Page-side clock shared by every renderer of the browser. */
const NOW = "performance.timeOrigin + performance.now()";

/** In the receiving page: resolves with the time the first element matching `selector` with `text` appears. */
function arrival(page, selector, text) {
  return page.evaluate(
    ([selector, text, now]) =>
      new Promise((resolve) => {
        const clock = new Function("return " + now);
        const found = () => [...document.querySelectorAll(selector)].some((el) => el.textContent === text);
        const observer = new MutationObserver(() => {
          if (!found()) return;
          observer.disconnect();
          resolve(clock());
        });
        observer.observe(document.body, { subtree: true, childList: true, characterData: true });
      }),
    [selector, text, NOW],
  );
}

async function messageLatency(browser) {
  const anna = await control.createUser({ username: "bench_anna", display_name: "Анна" });
  const boris = await control.createUser({ username: "bench_boris", display_name: "Борис" });
  const carol = await control.createUser({ username: "bench_carol" });
  const dan = await control.createUser({ username: "bench_dan" });
  await control.befriend(anna.user.id, boris.user.id);
  await control.befriend(carol.user.id, dan.user.id);
  const pageOf = async (token) => openSignedIn(await (await browser.newContext()).newPage(), token);
  const sender = await pageOf(anna.token);
  const peer = await pageOf(boris.token);
  for (const [page, friend] of [[sender, boris], [peer, anna]]) {
    await page.locator(`[data-friend-id="${friend.user.id}"]`).click();
    await page.getByLabel(`Сообщение для ${friend.user.display_name}`).waitFor();
  }
  const field = sender.getByLabel("Сообщение для Борис");
  // the moment Enter reaches the page, before the composer sees it
  await sender.evaluate((now) => {
    const clock = new Function("return " + now);
    window.addEventListener("keydown", (e) => e.key === "Enter" && (window.__sentAt = clock()), true);
  }, NOW);
  const bareSender = await barePage(browser, carol.token);
  const barePeer = await barePage(browser, dan.token);

  const client = [];
  const bare = [];
  for (let i = 0; i < WARM_UP + MESSAGES; i++) {
    if (i > 0 && i % REOPEN_EVERY === 0) {
      for (const [page, friend] of [[sender, boris], [peer, anna]]) {
        await page.getByLabel("Назад").evaluate((back) => back.click());
        await page.locator(`[data-friend-id="${friend.user.id}"]`).click();
        await page.locator(".chat .bubble-body", { hasText: `m${i - 1}` }).waitFor();
      }
    }
    const text = `m${i}`;
    await field.fill(text);
    const shown = arrival(peer, ".chat .bubble-body", text);
    await field.press("Enter");
    const clientMs = (await shown) - (await sender.evaluate(() => window.__sentAt));

    const appended = arrival(barePeer, ".bare-row", text);
    const sentAt = await bareSender.evaluate(
      ([to, text, now]) => {
        const at = new Function("return " + now)();
        window.__ws.send(JSON.stringify({ type: "message", to, body: text, kind: "text", client_id: "b" + text }));
        return at;
      },
      [dan.user.id, text, NOW],
    );
    const bareMs = (await appended) - sentAt;
    if (i >= WARM_UP) {
      client.push(clientMs);
      bare.push(bareMs);
    }
  }
  console.log(
    `message sent until shown at the peer (${MESSAGES} messages, the chat reopened every ${REOPEN_EVERY}): client ${figures(client)}; ` +
      `bare pages ${figures(bare)}; ratio of medians ${ratio(client, bare)}`,
  );
}

/** `animations` false: the preference that skips the list's first-load glide. */
async function openConversation(browser, animations) {
  const { me, peers } = await twoChats(control);
  const page = await openSignedIn(await (await browser.newContext()).newPage(), me.token, {
    merovin_prefs: JSON.stringify({ animations }),
  });
  const bare = await barePage(browser, me.token);

  const client = [];
  const plain = [];
  for (let round = 0; round < WARM_UP + OPENS; round++) {
    const peer = peers[round % 2];
    const clientMs = await page.evaluate(
      ([peer, now]) =>
        new Promise((resolve) => {
          const clock = new Function("return " + now);
          const onScreen = () => {
            const row = document.querySelector(`.chat [data-message-id="${peer.lastId}"]`);
            if (!row) return false;
            const r = row.getBoundingClientRect();
            return r.height > 0 && r.bottom <= innerHeight && r.top >= 0;
          };
          // checked once per frame: the row counts when a frame shows it
          const check = () => (onScreen() ? resolve(clock() - start) : requestAnimationFrame(check));
          const start = clock();
          document.querySelector(`[data-friend-id="${peer.id}"]`).click();
          requestAnimationFrame(check);
        }),
      [peer, NOW],
    );
    const bareMs = await bare.evaluate(
      async ([server, token, peer, now]) => {
        const clock = new Function("return " + now);
        const start = clock();
        const res = await fetch(`${server}/api/messages/${peer.id}?limit=60`, { headers: { Authorization: "Bearer " + token } });
        const list = document.querySelector(".bare-list");
        list.replaceChildren(
          ...(await res.json()).map((m) => {
            const row = document.createElement("div");
            row.textContent = m.body;
            return row;
          }),
        );
        list.lastElementChild.scrollIntoView();
        // on screen with the next frame, as the client's row is counted
        await new Promise(requestAnimationFrame);
        return clock() - start;
      },
      [SERVER, me.token, peer, NOW],
    );
    if (round >= WARM_UP) {
      client.push(clientMs);
      plain.push(bareMs);
    }
  }
  console.log(
    `opening a conversation of 60 messages until its last row is on screen (${OPENS} openings, ` +
      `animations ${animations ? "on" : "off"}): ` +
      `client ${figures(client)}; bare page ${figures(plain)}; ratio of medians ${ratio(client, plain)}`,
  );
}

const browser = await launchChromium();
try {
  await control.reset();
  await messageLatency(browser);
  for (const animations of [true, false]) {
    await control.reset();
    await openConversation(browser, animations);
  }
} finally {
  await browser.close();
}
