// Serves the chat view's laid-out test page (chat-view.harness.tsx, bundled
// here) on loopback, for the Chromium scrolling tests and the render benchmark.
// Downloads of files are held open and never answered, so attachments stay pending.
import { createServer } from "node:http";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const here = dirname(fileURLToPath(import.meta.url));

async function bundle() {
  // Under the test runner NODE_ENV is "test", which would bundle React's development JSX runtime.
  process.env.NODE_ENV = "production";
  const out = await build({
    configFile: false,
    logLevel: "silent",
    root: here,
    define: { "process.env.NODE_ENV": '"production"' },
    build: {
      write: false,
      minify: true,
      cssCodeSplit: false,
      lib: { entry: join(here, "chat-view.harness.tsx"), formats: ["iife"], name: "ChatHarness", fileName: () => "harness.js" },
    },
  });
  const files = (Array.isArray(out) ? out[0] : out).output;
  return {
    script: files.find((f) => f.fileName.endsWith(".js")).code,
    style: files.find((f) => f.fileName.endsWith(".css")).source,
  };
}

const PAGE =
  '<!doctype html><html lang="ru"><head><meta charset="utf-8"><link rel="stylesheet" href="/harness.css"></head>' +
  '<body><div id="root"></div><script src="/harness.js"></script></body></html>';

/** Answers the origin to open; the page keeps the server address in local storage pointing here. */
export async function serveHarness() {
  const { script, style } = await bundle();
  const assets = new Map([
    ["/", ["text/html", Buffer.from(PAGE)]],
    ["/harness.js", ["text/javascript", Buffer.from(script)]],
    ["/harness.css", ["text/css", Buffer.from(style)]],
  ]);
  const held = new Set();
  const server = createServer((req, res) => {
    const path = new URL(req.url, "http://127.0.0.1").pathname;
    if (path.startsWith("/api/")) {
      held.add(res);
      return;
    }
    const [type, body] = assets.get(path) ?? ["text/plain", Buffer.from("")];
    res.writeHead(type === "text/plain" ? 404 : 200, { "Content-Type": type, "Content-Length": body.length });
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    close() {
      for (const res of held) res.destroy();
      server.close();
    },
  };
}
