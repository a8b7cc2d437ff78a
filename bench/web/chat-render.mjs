// The chat view laid out in Chromium: appending one message to a rendered list
// of 1,000 against appending one to a list of 10 (rows are memoised, so the
// ratio should stay below 2), and the first render of a 60-message history of
// images whose downloads are still pending against one of 60 text messages.
// Each figure is the median of many runs timed inside the page (render,
// effects and layout; not paint), the two sides taken in turn. Last, a message
// of one word of 450,000 Cyrillic letters until its frame is drawn, against a
// text as long in Cyrillic words of eight letters (budget: within 2×), with a
// Latin word beside them. Runs in a network namespace with only loopback.
import { launchChromium } from "../../e2e/chromium.mjs";
import { serveHarness } from "../../e2e/probes/chat-view-server.mjs";

const APPEND_RUNS = 150;
const OPEN_RUNS = 40;
const WORD_RUNS = 5;
const WARM_UP = 10;
const WORD_LENGTH = 450_000;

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

/** Times `measure` on each page in turn, run for run, so the machine's load falls on all alike. */
async function sideBySide(setups, prepare, measure, runs, warmUp = WARM_UP) {
  const pages = [];
  try {
    for (const setup of setups) {
      const { context, page } = await freshPage();
      pages.push({ context, page });
      await page.evaluate(setup.fn, setup.arg);
    }
    const times = pages.map(() => []);
    for (let i = 0; i < warmUp + runs; i++) {
      for (const [k, { page }] of pages.entries()) {
        await page.evaluate(prepare, i);
        const ms = await page.evaluate(measure, [i, setups[k].arg]);
        if (i >= warmUp) times[k].push(ms);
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

/** A message whose body is `unit` over and over, until the frame that shows it is drawn. */
const drawBody = async ([, { unit, length }]) => {
  const body = unit.repeat(length / unit.length);
  const start = performance.now();
  window.ChatHarness.append(1, "peer", body);
  await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn)));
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
  const animationsOff = { fn: () => window.ChatHarness.setPref("animations", false) };
  const [cyrillic, latin, words] = await sideBySide(
    [
      { ...animationsOff, arg: { unit: "ж", length: WORD_LENGTH } },
      { ...animationsOff, arg: { unit: "w", length: WORD_LENGTH } },
      { ...animationsOff, arg: { unit: "жжжжжжжж ", length: WORD_LENGTH } },
    ],
    (i) => window.ChatHarness.open(`words-${i}`, 0),
    drawBody,
    WORD_RUNS,
    1,
  );
  const wordRatio = cyrillic / words;
  console.log(
    `chat view, a message of one 450,000-letter word until drawn: Cyrillic ${cyrillic.toFixed(0)} ms, Latin ${latin.toFixed(0)} ms; ` +
      `as long a text in Cyrillic words of eight ${words.toFixed(0)} ms, ratio ${wordRatio.toFixed(2)} ` +
      `(${wordRatio < 2 ? "within budget" : "OVER BUDGET"}: below 2)`,
  );
} finally {
  await browser.close();
  close();
}
