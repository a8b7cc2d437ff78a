import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { availableParallelism } from "node:os";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";

// React is CommonJS, so the bundle reaches every export through the module
// object at each call ("(0,r.createElement)(...)", about 900 times). For the
// client's own imports, it becomes an ES module that takes each export once into
// a binding of its own, which the minifier shortens.
const require = createRequire(import.meta.url);
const shimmed = new Set(["react"]);
function bindReactExports(): Plugin {
  const prefix = "\0esm:";
  return {
    name: "bind-react-exports",
    apply: "build",
    enforce: "pre",
    resolveId(id, importer) {
      if (!shimmed.has(id) || !importer || importer.startsWith(prefix) || importer.includes("/node_modules/")) return null;
      return prefix + id;
    },
    load(id) {
      if (!id.startsWith(prefix)) return null;
      const target = id.slice(prefix.length);
      const names = Object.keys(require(target)).filter((name) => /^[A-Za-z_$][\w$]*$/.test(name));
      // marked pure, so the bindings nobody imports are dropped
      const bindings = names.map((name) => `export const ${name} = /* @__PURE__ */ (() => m.${name})();\n`).join("");
      return `import m from ${JSON.stringify(target)};\n${bindings}export default m;\n`;
    },
  };
}

// The program's version, written once, in CMakeLists.txt's project(): the build
// that CMake drives hands it over (MEROVIN_VERSION); any other (the unit tests,
// the browser tests' build, the dev server) reads it from there.
function programVersion(): string {
  if (process.env.MEROVIN_VERSION) return process.env.MEROVIN_VERSION;
  const cmake = readFileSync(new URL("CMakeLists.txt", import.meta.url), "utf8");
  const version = /^project\(\s*merovin\s+VERSION\s+([0-9.]+)/m.exec(cmake)?.[1];
  if (!version) throw new Error("CMakeLists.txt: project(merovin VERSION ...) not found");
  return version;
}

// The client is built from web/ into build/web, which the shell embeds.
export default defineConfig({
  root: "web",
  base: "/",
  plugins: [bindReactExports()],
  // JSX as createElement calls: the children are its further arguments, where the
  // automatic runtime wraps them in a "children" array of the props at every
  // element (5 KB of the script). The elements React makes are the same. The
  // type check (tsconfig.json) reads the same JSX types either way.
  oxc: {
    jsx: { runtime: "classic", pragma: "__createElement", pragmaFrag: "__Fragment" },
    jsxInject: 'import { createElement as __createElement, Fragment as __Fragment } from "react";',
  },
  define: { __MEROVIN_VERSION__: JSON.stringify(programVersion()) },
  build: {
    outDir: "../build/web",
    emptyOutDir: true,
    target: "es2022",
    // the web views it runs in: WebKitGTK 2.50 (as new as Safari 18 or later) and
    // the evergreen Chromium system view; these need no vendor-prefixed copies
    cssTarget: ["chrome120", "safari18", "firefox120"],
    modulePreload: false,
    // terser's further passes take 0.9 KB more of the script (brotli) than the
    // built-in minifier. None of its unsafe transforms: even the one writing
    // function expressions that use no `this` as arrows (2.7 KB raw) changes
    // React, whose component stacks take the prototype of such a function.
    minify: "terser",
    terserOptions: { ecma: 2020, module: true, compress: { passes: 3 } },
    reportCompressedSize: false,
  },
  test: {
    root: ".",
    environment: "jsdom",
    // every test starts from real globals, timers and environment
    unstubGlobals: true,
    unstubEnvs: true,
    restoreMocks: true,
    // a worker per core: vitest's default of one fewer leaves one of two cores
    // idle while the other loads jsdom for each file
    maxWorkers: availableParallelism(),
    projects: [
      // the client's unit tests beside their code, in parallel workers. Their
      // limit only catches a test that hangs: on a loaded machine jsdom's first
      // renders of a file (its style tables loaded, computed styles for the
      // queries by role) took 5 to 12 s of tests that take a second here.
      { extends: true, test: { name: "web", include: ["web/**/*.test.{ts,tsx}"], testTimeout: 30_000 } },
      // the probes that lay views out in Chromium (each in a namespace with only
      // loopback), one at a time after the unit tests: several browsers at once
      // on a machine of two cores starve each other's frames
      { extends: true, test: { name: "chromium", include: ["e2e/probes/*.test.ts"], fileParallelism: false } },
    ],
  },
});
