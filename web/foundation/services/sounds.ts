// The five event sounds: a custom sound when one is stored, else the built-in
// file beside the page; governed by the sounds switch and the volume.
import { customSound, getPrefs } from "./prefs";

export type SoundId = "ringtone" | "outgoing" | "message" | "connect" | "hangup";

/** Tried in this order; the program ships only wav, a same-named mp3 or ogg wins. */
export const SOUND_FORMATS = ["mp3", "ogg", "wav"] as const;
/** A source that neither plays through nor fails by then counts by its ready state. */
export const LOAD_CAP_MS = 4000;
export const PREVIEW_CUT_MS = 2500;
const HAVE_FUTURE_DATA = 3;

const MISSING = "missing" as const;
type Loaded = HTMLAudioElement | typeof MISSING;

const audioCache = new Map<string, Loaded>();
const playing = new Map<string, HTMLAudioElement>();
// Bumped by every stop, so a play whose lookup is still running learns it was stopped.
const stopCount = new Map<string, number>();
let stopAllCount = 0;

function loadAudio(url: string): Promise<Loaded> {
  return new Promise((resolve) => {
    const audio = new Audio();
    audio.preload = "auto";
    const settle = (result: Loaded) => {
      clearTimeout(cap);
      audio.removeEventListener("canplaythrough", onReady);
      audio.removeEventListener("error", onError);
      resolve(result);
    };
    const onReady = () => settle(audio);
    const onError = () => settle(MISSING);
    const cap = setTimeout(() => settle(audio.readyState >= HAVE_FUTURE_DATA ? audio : MISSING), LOAD_CAP_MS);
    audio.addEventListener("canplaythrough", onReady);
    audio.addEventListener("error", onError);
    audio.src = url;
  });
}

async function resolveSound(id: string): Promise<Loaded> {
  const custom = customSound(id);
  if (custom) {
    const key = "custom:" + id;
    let entry = audioCache.get(key);
    if (!entry) {
      // a custom sound that cannot play stays silent: no fall back to the built-in one
      entry = await loadAudio(custom);
      audioCache.set(key, entry);
    }
    return entry;
  }
  const cached = audioCache.get(id);
  if (cached) return cached;
  for (const format of SOUND_FORMATS) {
    const loaded = await loadAudio(`sounds/${id}.${format}`);
    if (loaded !== MISSING) {
      audioCache.set(id, loaded);
      return loaded;
    }
  }
  audioCache.set(id, MISSING);
  return MISSING;
}

function volumeOf(value: unknown): number {
  const volume = typeof value === "number" && Number.isFinite(value) ? value : 0.7;
  return Math.min(1, Math.max(0, volume));
}

/** Starts a sound; resolves with the playing element, or null when it was skipped. */
async function startSound(id: string, loop: boolean): Promise<HTMLAudioElement | null> {
  const prefs = getPrefs();
  if (!prefs.soundsEnabled) return null;
  const stops = stopCount.get(id) ?? 0;
  const stopsAll = stopAllCount;
  const source = await resolveSound(id);
  if (source === MISSING) return null;
  // a stop asked for while the sound was looked up wins
  if ((stopCount.get(id) ?? 0) !== stops || stopAllCount !== stopsAll) return null;
  halt(id);
  const audio = loop ? source : new Audio(source.src);
  audio.loop = loop;
  audio.volume = volumeOf(prefs.volume);
  audio.currentTime = 0;
  playing.set(id, audio);
  try {
    await audio.play();
  } catch {
    // refused (for example by an autoplay rule): stays recorded until its next stop
  }
  return audio;
}

export async function playSound(id: SoundId, options: { loop?: boolean } = {}): Promise<void> {
  await startSound(id, options.loop ?? false);
}

export function stopSound(id: string): void {
  stopCount.set(id, (stopCount.get(id) ?? 0) + 1);
  halt(id);
}

function halt(id: string): void {
  const audio = playing.get(id);
  if (!audio) return;
  playing.delete(id);
  audio.pause();
  audio.currentTime = 0;
  audio.loop = false;
}

export function stopAllSounds(): void {
  stopAllCount += 1;
  for (const id of [...playing.keys()]) stopSound(id);
}

/** Plays once; the two ringing sounds are cut after 2.5 s. */
export async function previewSound(id: SoundId): Promise<void> {
  const audio = await startSound(id, false);
  if (!audio || (id !== "ringtone" && id !== "outgoing")) return;
  setTimeout(() => {
    // only this preview: a later play of the id has its own element
    if (playing.get(id) === audio) stopSound(id);
  }, PREVIEW_CUT_MS);
}

/** Drops the cached built-in and custom sound of an id; the next play looks it up again. */
export function forgetSound(id: string): void {
  audioCache.delete(id);
  audioCache.delete("custom:" + id);
}
