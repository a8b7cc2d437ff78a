// Drives the chat view laid out in Chromium through its scrolling rules and
// prints one JSON line of what each case saw. Run by ChatView.chromium.test.ts
// inside a network namespace with only loopback.
import { createServer } from "node:http";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { launchChromium } from "../../e2e/chromium.mjs";

const here = dirname(fileURLToPath(import.meta.url));
// Under the test runner NODE_ENV is "test", which would bundle React's development JSX runtime.
process.env.NODE_ENV = "production";

async function bundle() {
  const out = await build({
    configFile: false,
    logLevel: "silent",
    root: here,
    define: { "process.env.NODE_ENV": '"production"' },
    build: {
      write: false,
      minify: false,
      cssCodeSplit: false,
      lib: { entry: join(here, "ChatView.harness.tsx"), formats: ["iife"], name: "ChatHarness", fileName: () => "harness.js" },
    },
  });
  const files = (Array.isArray(out) ? out[0] : out).output;
  return {
    script: files.find((f) => f.fileName.endsWith(".js")).code,
    style: files.find((f) => f.fileName.endsWith(".css")).source,
  };
}

const { script, style } = await bundle();
const PAGE =
  '<!doctype html><html lang="ru"><head><meta charset="utf-8"><link rel="stylesheet" href="/harness.css"></head>' +
  '<body><div id="root"></div><script src="/harness.js"></script></body></html>';
const assets = new Map([
  ["/", ["text/html", Buffer.from(PAGE)]],
  ["/harness.js", ["text/javascript", Buffer.from(script)]],
  ["/harness.css", ["text/css", Buffer.from(style)]],
]);
const server = createServer((req, res) => {
  const [type, body] = assets.get(new URL(req.url, "http://127.0.0.1").pathname) ?? ["text/plain", Buffer.from("")];
  res.writeHead(type === "text/plain" ? 404 : 200, { "Content-Type": type, "Content-Length": body.length });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await launchChromium();
const results = {};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** A fresh page per case; `steps` gets a function that runs code in the page against the harness. */
async function scenario(name, { reducedMotion = "no-preference", width = 1180 } = {}, steps) {
  const context = await browser.newContext({ viewport: { width, height: 780 }, reducedMotion });
  const page = await context.newPage();
  await page.goto(origin + "/");
  const inPage = (fn, arg) => page.evaluate(`(${fn})(window.ChatHarness, ${JSON.stringify(arg ?? null)})`);
  try {
    results[name] = await steps(inPage, page);
  } catch (error) {
    results[name] = { error: String(error) };
  } finally {
    await context.close();
  }
}

try {
  await scenario("firstLoadGlide", {}, async (run) => {
    const start = await run((h) => (h.open("a", 150), h.state()));
    await pause(1300);
    return { start, end: await run((h) => h.state()) };
  });

  for (const [name, options, setup] of [
    ["animationsOff", {}, (h) => h.setPref("animations", false)],
    ["reducedMotion", { reducedMotion: "reduce" }, () => {}],
  ]) {
    await scenario(name, options, async (run) => {
      await run(setup);
      return run((h) => (h.open("a", 150), h.state()));
    });
  }

  await scenario("fits", {}, (run) => run((h) => (h.open("a", 3), h.state())));

  await scenario("wheelInterrupts", {}, async (run) => {
    const start = await run((h) => (h.open("a", 150), h.state()));
    await pause(120);
    // a wheel turn that itself scrolls nothing, so only the halt moves the list
    await run(() => void document.querySelector(".messages").dispatchEvent(new WheelEvent("wheel", { deltaY: 0 })));
    await pause(500);
    const halted = await run((h) => h.state());
    await pause(500);
    return { start, halted, later: await run((h) => h.state()) };
  });

  await scenario("readingUp", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await pause(1300);
    await run((h) => h.scrollToFromBottom(1000));
    await pause(100);
    const before = await run((h) => h.state());
    await run((h) => h.append(3));
    await pause(100);
    const three = await run((h) => h.state());
    await run((h) => h.append(150));
    await pause(100);
    const many = await run((h) => h.state());
    await run((h) => h.append(1, "me"));
    await pause(100);
    const own = await run((h) => h.state());
    return { before, three, many, own };
  });

  await scenario("slack", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await pause(1300);
    const seen = {};
    for (const distance of [200, 90, 89]) {
      await run((h, d) => h.scrollToFromBottom(d), distance);
      await pause(100);
      seen[distance] = await run((h) => h.state());
    }
    return seen;
  });

  await scenario("typingAndSwitch", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await pause(1300);
    const beforeTyping = await run((h) => h.state());
    await run((h) => h.typing(true));
    await pause(800);
    const typing = await run((h) => h.state());
    await run((h) => (h.typing(false), h.scrollToFromBottom(2000)));
    await pause(100);
    const switched = await run((h) => (h.open("b", 150), h.state()));
    await pause(1300);
    return { beforeTyping, typing, switched, settled: await run((h) => h.state()) };
  });
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(results));
