// A long chat against a short one, side by side in one run, in Chromium: a chat
// that received 5,000 messages while open (appended a hundred at a time, each
// batch drawn) against one of 60. (a) A key press in the composer until the next
// frame is drawn, (b) an arrival until its frame is drawn; budget: within 2×.
// Each figure is the median of many runs, the two pages taken in turn.
// Runs in a network namespace with only loopback.
import { launchChromium } from "../../e2e/chromium.mjs";
import { serveHarness } from "../../e2e/probes/chat-view-server.mjs";

const RUNS = 60;
const WARM_UP = 8;
const LONG = 5000;
const SHORT = 60;

const { origin, close } = await serveHarness();
const browser = await launchChromium();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function chatOf(count) {
  const context = await browser.newContext({ viewport: { width: 1180, height: 780 } });
  await context.addInitScript((api) => localStorage.setItem("merovin_api", api), origin);
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.evaluate(async (count) => {
    const h = window.ChatHarness;
    h.setPref("animations", false);
    h.open("peer", Math.min(count, 60));
    for (let n = 60; n < count; n += 100) {
      h.append(Math.min(100, count - n));
      await h.frames(2);
    }
    await h.settled((s) => s.fromBottom < 1);
  }, count);
  await page.locator(".composer textarea").focus();
  return { context, page };
}

// Until the frame after the change is drawn: a task queued from the frame's
// callback runs once that frame has been painted.
const FRAME_DONE = "new Promise((done) => requestAnimationFrame(() => setTimeout(done)))";

async function keyToFrame(page) {
  await page.evaluate(() => {
    const field = document.querySelector(".composer textarea");
    window.__typed = new Promise((resolve) =>
      field.addEventListener("keydown", (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
      }, { once: true }),
    );
  });
  await page.keyboard.press("a");
  return page.evaluate(() => window.__typed);
}

const arrivalToFrame = (page) =>
  page.evaluate(async (frameDone) => {
    const start = performance.now();
    window.ChatHarness.append(1);
    await eval(frameDone);
    return performance.now() - start;
  }, FRAME_DONE);

async function sideBySide(measure) {
  const times = [[], []];
  for (let i = 0; i < WARM_UP + RUNS; i++) {
    for (const [k, { page }] of chats.entries()) {
      const ms = await measure(page);
      if (i >= WARM_UP) times[k].push(ms);
    }
  }
  return times.map(median);
}

const chats = [];
try {
  chats.push(await chatOf(LONG), await chatOf(SHORT));
  const nodes = await Promise.all(chats.map(({ page }) => page.evaluate(() => document.querySelectorAll("*").length)));
  for (const [label, measure] of [
    ["key press to its frame", keyToFrame],
    ["arrival to its frame", arrivalToFrame],
  ]) {
    const [long, short] = await sideBySide(measure);
    const ratio = long / short;
    console.log(
      `long chat, ${label}: ${LONG.toLocaleString("en")} rows ${long.toFixed(2)} ms, ${SHORT} rows ${short.toFixed(2)} ms, ` +
        `ratio ${ratio.toFixed(2)} (${ratio < 2 ? "within budget" : "OVER BUDGET"}: below 2)`,
    );
  }
  console.log(`long chat, elements in the page: ${nodes[0]} against ${nodes[1]}`);
} finally {
  for (const { context } of chats) await context.close();
  await browser.close();
  close();
}
