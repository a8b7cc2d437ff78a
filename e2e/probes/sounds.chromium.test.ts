// @vitest-environment node
// The sound lookup in a real Chromium against the shell origin's answers: a
// path that is no asset answers the page itself, which a media element must
// reject so the lookup moves on. Runs in a network namespace with only loopback.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, test } from "vitest";
import { probesRunnable, runProbe } from "./run-probe.mjs";

const PROBE = join(dirname(fileURLToPath(import.meta.url)), "sounds.probe.mjs");

interface Outcome {
  playing: string[];
  failed: number;
  requested: string[];
}

const probe = () => runProbe<Record<string, Outcome>>(PROBE, "sound probe", 90_000);

describe.skipIf(!probesRunnable)("event sounds in Chromium against page-fallback answers", () => {
  let results: Record<string, Outcome>;
  beforeAll(async () => {
    results = await probe();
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
