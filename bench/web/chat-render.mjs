// The chat view laid out in Chromium: appending one message to a rendered list
// of 1,000 against appending one to a list of 10 (rows are memoised, so the
// ratio should stay below 2), and the first render of a 60-message history of
// images whose downloads are still pending against one of 60 text messages.
// Each figure is the median of many runs timed inside the page (render,
// effects and layout; not paint), the two sides taken in turn. Runs in a network namespace with only loopback.
import { launchChromium } from "../../e2e/chromium.mjs";
import { serveHarness } from "../../e2e/probes/chat-view-server.mjs";

const APPEND_RUNS = 150;
const OPEN_RUNS = 40;
const WARM_UP = 10;

const { origin, close } = await serveHarness();
const browser = await launchChromium();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function freshPage() {
  const context = await browser.newContext({ viewport: { width: 1180, height: 780 } });
  await context.addInitScript((api) => localStorage.setItem("merovin_api", api), origin);
  const page = await context.newPage();
  await page.goto(origin + "/");
  return { context, page };
}

/** Times `measure` on two pages in turn, run for run, so the machine's load falls on both alike. */
async function sideBySide(setups, prepare, measure, runs) {
  const pages = [];
  try {
    for (const setup of setups) {
      const { context, page } = await freshPage();
      pages.push({ context, page });
      await page.evaluate(setup.fn, setup.arg);
    }
    const times = pages.map(() => []);
    for (let i = 0; i < WARM_UP + runs; i++) {
      for (const [k, { page }] of pages.entries()) {
        await page.evaluate(prepare, i);
        const ms = await page.evaluate(measure, [i, setups[k].arg]);
        if (i >= WARM_UP) times[k].push(ms);
      }
    }
    return times.map(median);
  } finally {
    for (const { context } of pages) await context.close();
  }
}

const openList = (n) => {
  window.ChatHarness.setPref("animations", false);
  window.ChatHarness.open("peer", n);
  window.ChatHarness.keep();
};
const appendOne = () => {
  const start = performance.now();
  window.ChatHarness.append(1);
  void document.querySelector(".messages").scrollHeight;
  return performance.now() - start;
};
const openHistory = ([i, kind]) => {
  const start = performance.now();
  window.ChatHarness.open(`chat-${i}`, 60, kind);
  void document.querySelector(".messages").scrollHeight;
  return performance.now() - start;
};

try {
  const [large, small] = await sideBySide(
    [{ fn: openList, arg: 1000 }, { fn: openList, arg: 10 }],
    () => window.ChatHarness.restore(),
    appendOne,
    APPEND_RUNS,
  );
  const ratio = large / small;
  console.log(
    `chat view, append one message: to 1,000 rows ${large.toFixed(3)} ms, to 10 rows ${small.toFixed(3)} ms, ` +
      `ratio ${ratio.toFixed(2)} (${ratio < 2 ? "within budget" : "OVER BUDGET"}: below 2)`,
  );
  const [images, text] = await sideBySide(
    [{ fn: () => {}, arg: "image" }, { fn: () => {}, arg: "text" }],
    () => window.ChatHarness.close(),
    openHistory,
    OPEN_RUNS,
  );
  console.log(
    `chat view, first render of 60 messages: images pending ${images.toFixed(3)} ms, text only ${text.toFixed(3)} ms, ` +
      `ratio ${(images / text).toFixed(2)}`,
  );
} finally {
  await browser.close();
  close();
}
