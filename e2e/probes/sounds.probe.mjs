// Plays the event sounds in a real Chromium against a server that answers like
// the shell's local origin: every path that is not an asset answers the page
// itself (text/html, 200). Prints one JSON line with what each case did.
// Run by sounds.chromium.test.ts inside a network namespace with
// only loopback.
import { createServer } from "node:http";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../chromium.mjs";
import { wave } from "../wave.mjs";
import { build } from "vite";

const services = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "web", "foundation", "services");

async function bundle() {
  const out = await build({
    configFile: false,
    logLevel: "silent",
    root: services,
    define: { "process.env.NODE_ENV": '"production"' },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(services, "sounds.ts"), formats: ["iife"], name: "MerovinSounds", fileName: () => "sounds.js" },
    },
  });
  return (Array.isArray(out) ? out[0] : out).output[0].code;
}

const PAGE = '<!doctype html><html lang="ru"><head><meta charset="utf-8"><title>Merovin</title></head><body><div id="root"></div></body></html>';
const script = await bundle();
const assets = new Map([
  ["/sounds.js", ["text/javascript", Buffer.from(script)]],
  ["/sounds/message.wav", ["audio/x-wav", wave(0.3, 880, 22050, 12000)]],
]);
const requested = [];
const server = createServer((req, res) => {
  const path = new URL(req.url, "http://127.0.0.1").pathname;
  requested.push(path);
  const [type, body] = assets.get(path) ?? ["text/html", Buffer.from(PAGE)];
  res.writeHead(200, { "Content-Type": type, "Content-Length": body.length });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
const results = {};
try {
  const page = await browser.newPage();
  // Note every media element the sounds module makes, to see which one plays.
  await page.addInitScript(() => {
    const made = (window.__audios = []);
    const Native = window.Audio;
    window.Audio = function (src) {
      const audio = src === undefined ? new Native() : new Native(src);
      made.push(audio);
      return audio;
    };
  });
  await page.goto(origin + "/");
  await page.addScriptTag({ url: "/sounds.js" });

  const run = (name, setup, call) =>
    page.evaluate(
      async ({ setup, call }) => {
        if (setup) localStorage.setItem(setup[0], setup[1]);
        const { playSound, stopAllSounds } = window.MerovinSounds;
        window.__audios.length = 0;
        await playSound(call[0], call[1]);
        const playing = window.__audios.filter((a) => !a.paused).map((a) => a.src.slice(0, 40));
        const failed = window.__audios.filter((a) => a.error).length;
        stopAllSounds();
        return { playing, failed };
      },
      { setup, call },
    ).then((outcome) => {
      results[name] = { ...outcome, requested: requested.splice(0) };
    });

  requested.length = 0;
  await run("builtIn", null, ["message", {}]);
  await run("cachedBuiltIn", null, ["message", {}]);
  await run("noFile", null, ["hangup", {}]);
  const dataUrl = "data:audio/wav;base64," + wave(0.2, 660, 22050, 12000).toString("base64");
  await run("custom", ["merovin_sound_connect", dataUrl], ["connect", {}]);
  await run("customNotAudio", ["merovin_sound_ringtone", "data:text/html,<p>page</p>"], ["ringtone", { loop: true }]);
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(results));
