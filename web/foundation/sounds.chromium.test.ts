// @vitest-environment node
// The sound lookup in a real Chromium against the shell origin's answers: a
// path that is no asset answers the page itself, which a media element must
// reject so the lookup moves on. Runs in a network namespace with only loopback.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, test } from "vitest";

const PROBE = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "e2e", "sound-probe.mjs");
const CHROMIUM = "/usr/bin/chromium";
const usable = process.getuid?.() === 0 && existsSync(CHROMIUM);

interface Outcome {
  playing: string[];
  failed: number;
  requested: string[];
}

function runProbe(): Promise<Record<string, Outcome>> {
  return new Promise((resolve, reject) => {
    const child = spawn("unshare", ["-n", "bash", "-c", `ip link set lo up && exec "${process.execPath}" "${PROBE}"`], {
      stdio: ["ignore", "pipe", "pipe"],
      detached: true,
    });
    let out = "";
    let err = "";
    child.stdout.on("data", (c) => (out += c));
    child.stderr.on("data", (c) => (err += c));
    const guard = setTimeout(() => process.kill(-child.pid!, "SIGKILL"), 90_000);
    child.on("exit", (code) => {
      clearTimeout(guard);
      const last = out.trim().split("\n").at(-1) ?? "";
      if (code === 0 && last.startsWith("{")) resolve(JSON.parse(last));
      else reject(new Error(`sound probe failed (${code}): ${err || out}`));
    });
  });
}

describe.skipIf(!usable)("event sounds in Chromium against page-fallback answers", () => {
  let results: Record<string, Outcome>;
  beforeAll(async () => {
    results = await runProbe();
  }, 100_000);

  test("mp3 and ogg come back as the page and fail; the wav plays", () => {
    const { requested, playing, failed } = results.builtIn;
    expect(requested.slice(0, 3)).toEqual(["/sounds/message.mp3", "/sounds/message.ogg", "/sounds/message.wav"]);
    expect(failed).toBe(2);
    expect(playing).toHaveLength(1);
    expect(playing[0]).toMatch(/\/sounds\/message\.wa/);
  });

  test("the found format is kept: a second play probes nothing", () => {
    expect(results.cachedBuiltIn.requested.filter((p) => /\.(mp3|ogg)$/.test(p))).toEqual([]);
    expect(results.cachedBuiltIn.playing).toHaveLength(1);
  });

  test("a sound the program lacks is silent after trying each format once", () => {
    expect(results.noFile.requested).toEqual(["/sounds/hangup.mp3", "/sounds/hangup.ogg", "/sounds/hangup.wav"]);
    expect(results.noFile).toMatchObject({ playing: [], failed: 3 });
  });

  test("a custom sound plays from its data URL; one that is not audio stays silent, with no built-in lookup", () => {
    expect(results.custom.playing[0]).toMatch(/^data:audio\/wav;base64,/);
    expect(results.custom.requested).toEqual([]);
    expect(results.customNotAudio).toEqual({ playing: [], failed: 1, requested: [] });
  });
});
