// Which modules the client's script is made of, largest first after brotli, to
// find what is worth cutting: builds the client in memory (vite.config.ts as it
// stands, nothing written) and prints each module's share, raw and brotli, as
// the bundler renders it before the minifier runs (so a ranking, not the shipped
// figures: bench/web/asset-sizes.mjs prints those). A module of a part loaded on
// demand is marked with that part's name. Run from the repository:
//   node bench/web/module-sizes.mjs [how many rows, 40 by default]
import { build } from "vite";
import { brotliCompressSync, constants } from "node:zlib";

const rows = [];
const cwd = process.cwd() + "/";
const brotli = (text) =>
  brotliCompressSync(Buffer.from(text), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

await build({
  configFile: new URL("../../vite.config.ts", import.meta.url).pathname,
  logLevel: "silent",
  build: { write: false },
  plugins: [
    {
      name: "module-sizes",
      generateBundle(_, bundle) {
        for (const chunk of Object.values(bundle)) {
          if (chunk.type !== "chunk") continue;
          for (const [id, module] of Object.entries(chunk.modules)) {
            const name = id.replace(cwd, "") + (chunk.isEntry ? "" : `  (on demand: ${chunk.name})`);
            rows.push({ id: name, raw: module.renderedLength, brotli: brotli(module.code ?? "") });
          }
        }
      },
    },
  ],
});

rows.sort((a, b) => b.brotli - a.brotli);
const total = rows.reduce((sum, row) => sum + row.brotli, 0);
console.log(`${rows.length} modules, ${total} B brotli one by one (more than the whole script's, which brotli packs together)`);
for (const row of rows.slice(0, Number(process.argv[2] ?? 40))) {
  console.log(`${String(row.brotli).padStart(7)} ${String(row.raw).padStart(8)}  ${row.id}`);
}
