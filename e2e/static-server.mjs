// Serves the built client (build/web) on loopback, the way the shell serves its
// embedded assets: a path that names no file answers the page itself.
//   node e2e/static-server.mjs --port P [--root DIR]
// Prints "listening on http://127.0.0.1:P" once it accepts connections.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".mp3": "audio/mpeg",
  ".ogg": "audio/ogg",
  ".wav": "audio/wav",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
};

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && process.argv[at + 1] !== undefined ? process.argv[at + 1] : fallback;
}

const here = fileURLToPath(new URL(".", import.meta.url));
const root = resolve(option("--root", join(here, "..", "build", "web")));
const port = Number(option("--port", "0"));

async function answer(path) {
  // Decoded and normalised, then kept inside the root.
  let relative;
  try {
    relative = normalize(decodeURIComponent(path)).replace(/^([/\\])+/, "");
  } catch {
    relative = "";
  }
  const file = resolve(root, relative);
  if (relative !== "" && (file === root || file.startsWith(root + sep))) {
    try {
      return { body: await readFile(file), type: TYPES[extname(file)] ?? "application/octet-stream" };
    } catch {
      // not a file: the page answers
    }
  }
  return { body: await readFile(join(root, "index.html")), type: TYPES[".html"] };
}

const server = createServer(async (req, res) => {
  try {
    const { body, type } = await answer(new URL(req.url ?? "/", "http://x").pathname);
    res.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
    res.end(req.method === "HEAD" ? undefined : body);
  } catch (error) {
    res.writeHead(500, { "Content-Type": "text/plain" });
    res.end(String(error));
  }
});

server.listen(port, "127.0.0.1", () => {
  console.log(`listening on http://127.0.0.1:${server.address().port}`);
});

for (const signal of ["SIGTERM", "SIGINT"]) process.on(signal, () => {
  server.close(() => process.exit(0));
  server.closeAllConnections();
});
