import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

type Outcome = "plays" | "fails" | "silent" | "ready-late";

// A media element whose loading ends as `FakeAudio.outcome(url)` says, 10 ms after its source is set.
class FakeAudio {
  static made: FakeAudio[] = [];
  static outcome: (url: string) => Outcome = () => "plays";
  static refusePlay = false;
  preload = "";
  loop = false;
  volume = 1;
  currentTime = 0;
  paused = true;
  readyState = 0;
  private url = "";
  private listeners = new Map<string, Set<() => void>>();

  constructor(src?: string) {
    FakeAudio.made.push(this);
    if (src !== undefined) this.url = src; // a copy of a loaded sound
  }
  get src() {
    return this.url;
  }
  set src(url: string) {
    this.url = url;
    const outcome = FakeAudio.outcome(url);
    setTimeout(() => {
      if (outcome === "plays") {
        this.readyState = 4;
        this.emit("canplaythrough");
      } else if (outcome === "fails") this.emit("error");
      else if (outcome === "ready-late") this.readyState = 3;
    }, 10);
  }
  addEventListener(type: string, fn: () => void) {
    if (!this.listeners.has(type)) this.listeners.set(type, new Set());
    this.listeners.get(type)!.add(fn);
  }
  removeEventListener(type: string, fn: () => void) {
    this.listeners.get(type)?.delete(fn);
  }
  private emit(type: string) {
    for (const fn of this.listeners.get(type) ?? []) fn();
  }
  play() {
    this.paused = false;
    return FakeAudio.refusePlay ? Promise.reject(new DOMException("no", "NotAllowedError")) : Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
}

/** The sources the lookup asked for, in order (copies made for one-shot plays left out). */
const loads = () => FakeAudio.made.filter((a) => a.preload === "auto").map((a) => a.src);
const playing = () => FakeAudio.made.filter((a) => !a.paused);

async function load() {
  vi.resetModules();
  const prefs = await import("./prefs");
  const sounds = await import("./sounds");
  return { ...prefs, ...sounds };
}

/** Runs a call while the fake clock moves on, long enough for every lookup and cap. */
async function settle<T>(call: Promise<T>, ms = 20_000): Promise<T> {
  await vi.advanceTimersByTimeAsync(ms);
  return call;
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  FakeAudio.made = [];
  FakeAudio.refusePlay = false;
  FakeAudio.outcome = (url) => (url.endsWith(".wav") ? "plays" : "fails");
  vi.stubGlobal("Audio", FakeAudio);
});
afterEach(() => vi.useRealTimers());

describe("lookup", () => {
  test("mp3, ogg, then wav; the first that loads is cached, so the next play looks nothing up", async () => {
    const s = await load();
    await settle(s.playSound("message"));
    expect(loads()).toEqual(["sounds/message.mp3", "sounds/message.ogg", "sounds/message.wav"]);
    expect(playing().map((a) => [a.src, a.volume])).toEqual([["sounds/message.wav", 0.7]]);
    await settle(s.playSound("message"));
    expect(loads()).toHaveLength(3);
  });

  test("a source that never answers is given up after 4000 ms; one ready enough by then counts as loaded", async () => {
    FakeAudio.outcome = (url) => (url.endsWith(".mp3") ? "silent" : url.endsWith(".ogg") ? "ready-late" : "plays");
    const s = await load();
    const done = s.playSound("connect");
    await vi.advanceTimersByTimeAsync(3999);
    expect(loads()).toEqual(["sounds/connect.mp3"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(loads()).toEqual(["sounds/connect.mp3", "sounds/connect.ogg"]);
    await settle(done, 4000);
    expect(playing().map((a) => a.src)).toEqual(["sounds/connect.ogg"]);
  });

  test("a sound that no format gives stays silent and is not looked for again", async () => {
    FakeAudio.outcome = () => "fails";
    const s = await load();
    await settle(s.playSound("hangup"));
    await settle(s.playSound("hangup"));
    expect(loads()).toHaveLength(3);
    expect(playing()).toEqual([]);
  });

  test("a custom sound comes first; one that cannot play is silent, without falling back to the built-in one", async () => {
    const s = await load();
    s.setCustomSound("message", "data:text/plain,not-audio");
    FakeAudio.outcome = (url) => (url.startsWith("data:text") ? "fails" : "plays");
    await settle(s.playSound("message"));
    expect(loads()).toEqual(["data:text/plain,not-audio"]);
    expect(playing()).toEqual([]);

    await settle(s.playSound("message"));
    expect(loads()).toHaveLength(1); // the failed custom sound is cached as missing

    s.setCustomSound("message", null);
    s.forgetSound("message");
    await settle(s.playSound("message"));
    expect(playing().map((a) => a.src)).toEqual(["sounds/message.mp3"]);
  });
});

describe("playing and stopping", () => {
  test("with sounds off nothing is looked up or played, previews included", async () => {
    const s = await load();
    s.setPref("soundsEnabled", false);
    await settle(s.playSound("ringtone", { loop: true }));
    await settle(s.previewSound("message"));
    expect(FakeAudio.made).toEqual([]);
  });

  test.each([
    [1.5, 1],
    [-0.2, 0],
    [0.35, 0.35],
    ["loud", 0.7],
  ])("a volume of %j plays at %d", async (volume, played) => {
    const s = await load();
    s.setPref("volume", volume as number);
    await settle(s.playSound("message"));
    expect(playing()[0].volume).toBe(played);
  });

  test("a second message sound stops the first and plays from the start; one-shots are copies", async () => {
    const s = await load();
    await settle(s.playSound("message"));
    const [first] = playing();
    first.currentTime = 0.1;
    await settle(s.playSound("message"));
    const [second] = playing();
    expect(second).not.toBe(first);
    expect([first.paused, first.currentTime]).toEqual([true, 0]);
    expect([second.currentTime, second.loop]).toEqual([0, false]);
    const cached = FakeAudio.made.find((a) => a.preload === "auto" && a.src.endsWith(".wav"));
    expect(cached?.paused).toBe(true);
  });

  test("a looped sound plays the cached element; a stop pauses, rewinds and unloops it; a replay starts over", async () => {
    const s = await load();
    await settle(s.playSound("ringtone", { loop: true }));
    const [ring] = playing();
    expect(ring.preload).toBe("auto");
    expect(ring.loop).toBe(true);
    ring.currentTime = 2;
    s.stopSound("ringtone");
    expect([ring.paused, ring.currentTime, ring.loop]).toEqual([true, 0, false]);
    await settle(s.playSound("ringtone", { loop: true }));
    expect([ring.paused, ring.currentTime, ring.loop]).toEqual([false, 0, true]);
  });

  test("different sounds play side by side; stopAllSounds stops them all", async () => {
    const s = await load();
    await settle(s.playSound("outgoing", { loop: true }));
    await settle(s.playSound("hangup"));
    expect(playing()).toHaveLength(2);
    s.stopAllSounds();
    expect(playing()).toEqual([]);
  });

  test.each([
    ["stopSound", (s: Awaited<ReturnType<typeof load>>) => s.stopSound("ringtone")],
    ["stopAllSounds", (s: Awaited<ReturnType<typeof load>>) => s.stopAllSounds()],
  ])("%s during the first lookup wins: the sound never starts", async (_name, stop) => {
    const s = await load();
    const ringing = s.playSound("ringtone", { loop: true });
    await vi.advanceTimersByTimeAsync(5);
    stop(s);
    await settle(ringing);
    expect(playing()).toEqual([]);
    await settle(s.playSound("ringtone", { loop: true }));
    expect(playing()).toHaveLength(1);
  });

  test("two first plays of one sound look it up apart and end with one playing", async () => {
    const s = await load();
    const first = s.playSound("message");
    await vi.advanceTimersByTimeAsync(5);
    await settle(Promise.all([first, s.playSound("message")]));
    expect(loads().filter((u) => u.endsWith(".wav"))).toHaveLength(2);
    expect(playing()).toHaveLength(1);
  });

  test("a refusal to play is ignored", async () => {
    FakeAudio.refusePlay = true;
    const s = await load();
    await expect(settle(s.playSound("message"))).resolves.toBeUndefined();
  });
});

describe("preview", () => {
  test("the ringing sounds are cut after 2500 ms, the others play on", async () => {
    const s = await load();
    await settle(s.previewSound("message"), 100);
    // three probes of 10 ms each: the ringtone starts exactly when this settles
    await settle(s.previewSound("ringtone"), 30);
    const [chime, ring] = playing();
    expect(ring.src).toBe("sounds/ringtone.wav");
    expect(ring.loop).toBe(false);
    await vi.advanceTimersByTimeAsync(2499);
    expect(ring.paused).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect([ring.paused, chime.paused]).toEqual([true, false]);
  });

  test("the cut of an earlier preview does not stop a later play of the same sound", async () => {
    const s = await load();
    await settle(s.previewSound("outgoing"), 100);
    await vi.advanceTimersByTimeAsync(1000);
    await settle(s.playSound("outgoing", { loop: true }), 100);
    await vi.advanceTimersByTimeAsync(3000);
    expect(playing().map((a) => a.loop)).toEqual([true]);
  });
});
