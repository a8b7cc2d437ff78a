// The client's script and style sheet as the program embeds them (build/web, as
// `make bench` leaves it): raw and brotli-compressed the way tools/embed-assets.mjs
// packs them, beside their budgets. The script's budget is for what every start
// loads (the page's script and what it imports); the parts loaded on demand (a
// dialog's code, when it first opens) are listed beside it. Prints the figures;
// exits 0 either way.
import { readdirSync, readFileSync } from "node:fs";
import { brotliCompressSync, constants } from "node:zlib";

// the stricter reading of a kilobyte: 1,000 bytes
const KB = 1000;
const web = new URL("../../build/web/", import.meta.url);
const assets = new URL("assets/", web);

const brotli = (bytes) =>
  brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
const figure = (size, budget) =>
  `${size} B (${size <= budget ? "within budget" : "OVER BUDGET"}: at most ${budget / KB} KB)`;
const read = (files) => Buffer.concat(files.map((file) => readFileSync(new URL(file, assets))));

// The page's script, and every script it imports statically (not `import(...)`).
const page = readFileSync(new URL("index.html", web), "utf8");
const started = new Set();
const pending = [...page.matchAll(/<script[^>]*\ssrc="\/assets\/([^"]+\.js)"/g)].map((match) => match[1]);
while (pending.length > 0) {
  const file = pending.pop();
  if (started.has(file)) continue;
  started.add(file);
  for (const [, imported] of readFileSync(new URL(file, assets), "utf8").matchAll(/\bfrom\s*["']\.\/([^"']+\.js)["']/g)) {
    pending.push(imported);
  }
}
const scripts = readdirSync(assets).filter((file) => file.endsWith(".js"));
const onDemand = scripts.filter((file) => !started.has(file));

const start = read([...started]);
console.log(`script every start loads: raw ${figure(start.length, 300 * KB)}, brotli ${figure(brotli(start), 85 * KB)}`);
for (const file of onDemand) {
  const bytes = read([file]);
  console.log(`  loaded on demand: ${file.replace(/-[\w-]{8}\.js$/, "")}: raw ${bytes.length} B, brotli ${brotli(bytes)} B`);
}
const sheet = read(readdirSync(assets).filter((file) => file.endsWith(".css")));
console.log(`style sheet: raw ${figure(sheet.length, 75 * KB)}, brotli ${figure(brotli(sheet), 13 * KB)}`);
