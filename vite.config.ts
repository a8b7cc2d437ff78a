import { defineConfig } from "vitest/config";

// The client is built from web/ into build/web, which the shell embeds.
export default defineConfig({
  root: "web",
  base: "/",
  build: {
    outDir: "../build/web",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: false,
    reportCompressedSize: false,
  },
  test: {
    root: ".",
    environment: "jsdom",
    include: ["web/**/*.test.{ts,tsx}"],
    // every test starts from real globals, timers and environment
    unstubGlobals: true,
    unstubEnvs: true,
    restoreMocks: true,
  },
});
