// The client's script and style sheet as the program embeds them (build/web, as
// `make bench` leaves it): raw and brotli-compressed the way tools/embed-assets.mjs
// packs them, beside their budgets. Prints the figures; exits 0 either way.
import { readdirSync, readFileSync } from "node:fs";
import { brotliCompressSync, constants } from "node:zlib";

// the stricter reading of a kilobyte: 1,000 bytes
const KB = 1000;
const BUDGETS = { ".js": ["script", 300 * KB, 85 * KB], ".css": ["style sheet", 75 * KB, 13 * KB] };
const dir = new URL("../../build/web/assets/", import.meta.url);

const brotli = (bytes) =>
  brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
const figure = (size, budget) =>
  `${size} B (${size <= budget ? "within budget" : "OVER BUDGET"}: at most ${budget / KB} KB)`;

for (const [ending, [name, rawBudget, brotliBudget]] of Object.entries(BUDGETS)) {
  const files = readdirSync(dir).filter((file) => file.endsWith(ending));
  const bytes = Buffer.concat(files.map((file) => readFileSync(new URL(file, dir))));
  console.log(`${name}: raw ${figure(bytes.length, rawBudget)}, brotli ${figure(brotli(bytes), brotliBudget)}`);
}
