// Runs the framework's page scripts (framework/**/*.js) in a real Chromium, as
// a backend injects them before the page's own code: the bridge around a
// stand-in transport, the GTK transport and relay around a stand-in message
// handler, the GTK silent-notification shim around a stand-in Notification,
// the GTK local-media shim against a loopback server, the GTK hand-over of
// pasted files and the GTK tooltip follower. Prints one
// JSON line with what each case saw. Run by e2e/probes/page-scripts.chromium.test.ts
// inside a network namespace with only loopback.
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { launchChromium } from "../chromium.mjs";
import { wave } from "../wave.mjs";

const script = (path) => readFileSync(new URL(`../../framework/${path}`, import.meta.url), "utf8");

// The bridge around a transport expression, put together as page_bridge_script
// (framework/core/page_bridge.cpp) does.
const bridge = (transport, key, label) =>
  `(function () {\nvar install = ${script("core/page_bridge.js")}\n;\nvar transport = ${transport}\n;\n` +
  `install(transport, ${JSON.stringify(key)}, ${JSON.stringify(label)});\n})();\n`;

const KEY = "k".repeat(64);

// Answers by command; every message is noted in window.__sent. A command
// "later.*" is answered when the page calls __answerLater().
const STAND_IN = `(function () {
  var sent = (window.__sent = window.__sent || []), later = [];
  window.__answerLater = function () { later.splice(0).forEach(function (answer) { answer(); }); };
  return function (message) {
    sent.push(message);
    var cmd = message.cmd;
    if (cmd === "value") return Promise.resolve({ ok: true, value: { echoed: message.args } });
    if (cmd === "nothing") return { ok: true };
    if (cmd === "refused") return Promise.resolve({ ok: false, error: "Command refused: not allowed" });
    if (cmd === "bare") return Promise.resolve({ ok: false });
    if (cmd.startsWith("later.")) return new Promise(function (resolve) { later.push(function () { resolve({ ok: true, value: cmd }); }); });
    return Promise.resolve({ ok: true, value: null });
  };
})()`;

// The GTK relay's handler: postMessage resolves with the JSON text of the
// answer; texts are kept until the page answers them in an order it chooses.
const WEBKIT_STAND_IN = `(function () {
  var posted = (window.__posted = []), waiting = [];
  window.__answerPosted = function (order) {
    order.forEach(function (i) {
      var call = waiting[i], message = JSON.parse(call.text);
      if (message.cmd === "broken") call.reject(new Error("handler gone"));
      else call.resolve(JSON.stringify({ ok: true, value: message.cmd }));
    });
  };
  window.webkit = { messageHandlers: { weft: { postMessage: function (text) {
    posted.push(text);
    return new Promise(function (resolve, reject) { waiting.push({ text: text, resolve: resolve, reject: reject }); });
  } } } };
})();`;

// Notes each file read of the shim, so that the page can wait until a given
// number of them have ended.
const READS = `(function () {
  var ended = 0, waiting = [], read = FileReader.prototype.readAsDataURL;
  FileReader.prototype.readAsDataURL = function (blob) {
    this.addEventListener("loadend", function () {
      ended++;
      waiting = waiting.filter(function (w) { if (ended < w.count) return true; w.resolve(); return false; });
    });
    return read.call(this, blob);
  };
  window.__readsEnded = function (count) {
    return new Promise(function (resolve) { if (ended >= count) resolve(); else waiting.push({ count: count, resolve: resolve }); });
  };
})();`;

// The web view's Notification: notes each tag it is given in session storage,
// which outlives a reload.
const NOTIFICATION_STAND_IN = `(function () {
  window.Notification = class Notification {
    constructor(title, options) {
      this.tag = (options && options.tag) || "";
      var seen = JSON.parse(sessionStorage.getItem("seen") || "[]");
      seen.push(this.tag);
      sessionStorage.setItem("seen", JSON.stringify(seen));
    }
  };
})();`;

const PAGE = `<!doctype html><html><head><meta charset="utf-8"></head><body style="margin:0">
<div id="bar" data-weft-drag-region style="position:fixed;top:0;left:0;width:400px;height:40px">
<button id="button" style="width:60px;height:30px">x</button></div>
<script>window.__pageSawBridge = typeof window.__WEFT__;</script></body></html>`;

const slow = wave(0.2, 440, 8000, 8000), fast = wave(0.1, 880, 8000, 8000);
let releaseSlow = () => {};
const fastServed = new Promise((resolve) => (releaseSlow = resolve));
const server = createServer((req, res) => {
  const path = new URL(req.url, "http://127.0.0.1").pathname;
  const send = (type, body) => {
    res.writeHead(200, { "Content-Type": type, "Content-Length": body.length });
    res.end(body);
  };
  // The slow sound is answered only once the fast one has been: the later address
  // is in place first, whatever the timing.
  // A pasted file's one-time address stands in as bytes given in the address;
  // one that is gone answers 404.
  if (path === "/pasted") send("application/octet-stream", Buffer.from(new URL(req.url, "http://127.0.0.1").searchParams.get("b"), "base64"));
  else if (path === "/pasted-gone") {
    res.writeHead(404);
    res.end();
  } else if (path === "/slow.wav") fastServed.then(() => send("audio/wav", slow));
  else if (path === "/fast.wav") {
    send("audio/wav", fast);
    releaseSlow();
  } else send("text/html", Buffer.from(PAGE));
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
const results = {};
try {
  const context = await browser.newContext();
  const open = async (...scripts) => {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    for (const text of scripts) await page.addInitScript({ content: text });
    await page.goto(origin + "/");
    return { page, errors };
  };

  // ---- the bridge with a stand-in transport ----
  {
    const { page, errors } = await open(bridge(STAND_IN, KEY, "main"));
    results.bridge = await page.evaluate(async () => {
      const w = window.__WEFT__;
      const settle = (p) => p.then((value) => ({ value }), (error) => ({ error, type: typeof error }));
      const out = { pageSawBridge: window.__pageSawBridge, label: w.label };
      out.value = await settle(w.invoke("value", { a: [1, 2] }));
      out.noArgs = await settle(w.invoke("value"));
      out.nothing = await settle(w.invoke("nothing"));
      out.refused = await settle(w.invoke("refused"));
      out.bare = await settle(w.invoke("bare"));
      out.sentFirst = window.__sent[0];
      // Answers that come in another order reach their own calls.
      const first = w.invoke("later.first"), second = w.invoke("later.second");
      window.__answerLater();
      out.later = await Promise.all([first, second]);
      // The page cannot replace or change the bridge.
      try { window.__WEFT__ = null; } catch {}
      try { w.invoke = null; } catch {}
      out.kept = window.__WEFT__ === w && typeof w.invoke === "function";
      return out;
    });

    // Events: listeners get the payloads of their own event; one that throws
    // keeps the others; an ended listener is forgotten, and said so once.
    results.events = await page.evaluate(async () => {
      const w = window.__WEFT__;
      const got = { a: [], b: [], other: [] };
      window.__sent.length = 0;
      const stopA = await w.listen("tick", (p) => got.a.push(p));
      await w.listen("tick", () => { throw new Error("listener failed"); });
      await w.listen("tick", (p) => got.b.push(p));
      await w.listen("tock", (p) => got.other.push(p));
      w.__dispatch("tick", { n: 1 });
      w.__dispatch("nobody-listens", 1);
      stopA();
      stopA();
      w.__dispatch("tick", { n: 2 });
      await w.emit("tick", { n: 3 });
      await w.emit("bare");
      await new Promise((resolve) => setTimeout(resolve));
      return { got, sent: window.__sent.map(({ cmd, args }) => ({ cmd, args })) };
    });
    results.events.errors = errors;

    // The drag region: a primary press on the marked element itself.
    const box = await page.locator("#bar").boundingBox();
    const button = await page.locator("#button").boundingBox();
    const pressed = async (x, y, how) => {
      await page.evaluate(() => (window.__sent.length = 0));
      await how(x, y);
      return page.evaluate(() => window.__sent.map((m) => m.cmd));
    };
    const onBar = [box.x + box.width - 20, box.y + 10];
    results.drag = {
      press: await pressed(...onBar, (x, y) => page.mouse.click(x, y)),
      doubleClick: await pressed(...onBar, (x, y) => page.mouse.dblclick(x, y)),
      secondary: await pressed(...onBar, (x, y) => page.mouse.click(x, y, { button: "right" })),
      child: await pressed(button.x + 10, button.y + 10, (x, y) => page.mouse.click(x, y)),
    };

    // A new document starts with a bridge of its own and no listeners.
    await page.evaluate(() => window.__WEFT__.listen("tick", () => (window.__heard = true)));
    await page.reload();
    results.reloaded = await page.evaluate(() => {
      window.__WEFT__.__dispatch("tick", 1);
      return { heard: window.__heard === true, sent: window.__sent.length };
    });
    await page.close();
  }

  // ---- a second copy of the bridge in one document changes nothing ----
  {
    const { page } = await open(bridge(STAND_IN, KEY, "main"), bridge(STAND_IN, "x".repeat(64), "second"));
    results.twice = await page.evaluate(async () => {
      await window.__WEFT__.invoke("value");
      return { label: window.__WEFT__.label, key: window.__sent[0].key };
    });
    await page.close();
  }

  // ---- GTK: the bridge over page_transport.js, page_relay.js and the handler ----
  {
    const { page } = await open(WEBKIT_STAND_IN, script("gtk/page_relay.js"), bridge(script("gtk/page_transport.js"), KEY, "main"));
    results.gtk = await page.evaluate(async () => {
      const w = window.__WEFT__;
      const settle = (p) => p.then((value) => ({ value }), (error) => ({ error }));
      const calls = [w.invoke("first", { n: 1 }), w.invoke("second"), w.invoke("broken")].map(settle);
      // A stray answer and a stray call from the page change nothing.
      document.dispatchEvent(new CustomEvent("weft:reply", { detail: "99\n{\"ok\":true,\"value\":\"stray\"}" }));
      document.dispatchEvent(new CustomEvent("weft:invoke", { detail: "no number" }));
      window.__answerPosted([2, 1, 0]);
      return { answers: await Promise.all(calls), posted: window.__posted.map((text) => JSON.parse(text)) };
    });
    await page.close();
  }

  // ---- GTK: the silent flag of notifications through silent_notifications.js ----
  {
    const { page } = await open(NOTIFICATION_STAND_IN, script("gtk/silent_notifications.js"));
    const notify = (list) =>
      page.evaluate((list) => list.map(([tag, silent]) => new Notification("t", { tag, silent }).tag), list);
    const read = await notify([[undefined, true], [undefined, true], ["u1", true], [undefined, false], ["u2", false]]);
    await page.reload();
    read.push(...(await notify([[undefined, true]])));
    const seen = await page.evaluate(() => JSON.parse(sessionStorage.getItem("seen")));
    results.silent = { read, seen };
    await page.close();
  }

  // ---- GTK: media of the local origin through local_media.js ----
  {
    const { page } = await open(READS, script("gtk/local_media.js"));
    results.media = await page.evaluate(async (fastLength) => {
      const isFast = async (url) => (await (await fetch(url)).arrayBuffer()).byteLength === fastLength;
      const out = {};
      // The latest address wins although the earlier one is answered last;
      // play() waits until that address is in place.
      const a = new Audio();
      a.src = "/slow.wav";
      a.src = "/fast.wav";
      await a.play();
      const played = a.src;
      await window.__readsEnded(2);
      await new Promise((resolve) => setTimeout(resolve));
      out.latest = { data: played.startsWith("data:audio/wav"), fast: await isFast(played), kept: a.src === played };
      const b = document.createElement("audio");
      b.setAttribute("src", "fast.wav");
      await b.play();
      out.setAttribute = b.src.startsWith("data:audio/wav");
      const c = new Audio("/fast.wav");
      await c.play();
      out.constructed = c.src.startsWith("data:audio/wav");
      const d = new Audio("https://elsewhere.invalid/x.wav");
      out.foreign = d.src;
      return out;
    }, fast.length);
    await page.close();
  }

  // ---- GTK: pasted files handed to the page through paste_event.js ----
  {
    const { page } = await open();
    results.paste = await page.evaluate(async (source) => {
      const paste = (0, eval)(source);
      const seen = [];
      const read = async (e) => {
        const files = await Promise.all(
          [...e.clipboardData.files].map(async (f) => [f.name, f.type, [...new Uint8Array(await f.arrayBuffer())]]),
        );
        seen.push({ target: e.target.id, bubbles: e.bubbles, files });
      };
      const field = document.createElement("textarea");
      field.id = "field";
      document.body.append(field);
      field.addEventListener("paste", (e) => { e.preventDefault(); read(e); });
      field.focus();
      const at = (bytes) => `/pasted?b=${encodeURIComponent(btoa(bytes))}`;
      // Keys in order of their number, not of the text; names are only text.
      const files = {
        10: { name: "k.txt", type: "text/plain", url: at("k") },
        1: { name: "<img src=x onerror=alert(1)>.txt", type: "text/plain", url: at("1") },
        0: { name: "image.png", type: "image/png", url: at("\x89P\0\xff") },
      };
      const out = { taken: await paste(files) };
      const other = document.createElement("input");
      other.id = "other";
      document.body.append(other);
      other.addEventListener("paste", read);
      other.focus();
      out.notTaken = await paste({ 0: { name: "a.txt", type: "", url: at("a") } });
      // A file that cannot be fetched (its paste given up): no paste at all.
      out.gone = await paste({ 0: { name: "c.txt", type: "", url: at("c") }, 1: { name: "d.txt", type: "", url: "/pasted-gone" } });
      // The element the key went to left while the files came.
      const leaving = paste({ 0: { name: "e.txt", type: "", url: at("e") } });
      other.remove();
      out.targetLeft = await leaving;
      const frame = document.createElement("iframe");
      document.body.append(frame);
      frame.contentWindow.focus();
      frame.focus();
      addEventListener("paste", () => seen.push("reached the frame's parent"), { capture: true });
      out.inFrame = await paste({ 0: { name: "b.txt", type: "", url: at("b") } });
      await new Promise((resolve) => setTimeout(resolve, 50));
      out.seen = seen;
      return out;
    }, script("gtk/paste_event.js"));
    await page.close();
  }

  // ---- GTK: what page_tooltips.js tells the native side, under a real pointer ----
  {
    const { page } = await open(
      "window.__told = []; window.webkit = { messageHandlers: { weftTooltip: { postMessage: (m) => window.__told.push(m) } } };",
      script("gtk/page_tooltips.js"),
    );
    await page.evaluate(() => {
      document.body.insertAdjacentHTML(
        "beforeend",
        '<button id="a" title="A" style="position:fixed;left:100px;top:100px;width:100px;height:60px;padding:20px"><span style="display:block;width:40px;height:20px"></span></button>' +
          '<button id="b" title="B" style="position:fixed;left:300px;top:100px;width:100px;height:60px"></button>',
      );
    });
    const told = () => page.evaluate(() => window.__told.splice(0));
    const steps = {};
    // over A's inner part, then its own edge (the inner part's mouseleave is no leaving of the page)
    await page.mouse.move(140, 130);
    await page.mouse.move(105, 105);
    await page.mouse.down();
    await page.mouse.up();
    steps.press = await told();
    await page.mouse.move(140, 130);
    await page.mouse.move(195, 155);
    steps.sameTitle = await told();
    await page.mouse.move(350, 130);
    steps.otherTitle = await told();
    await page.evaluate(() => document.getElementById("b").remove());
    await page.waitForFunction(() => window.__told.length > 0);
    steps.goneFromUnderPointer = await told();
    results.tooltips = steps;
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(results));
