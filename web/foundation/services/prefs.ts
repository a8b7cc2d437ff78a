// The page's one preferences record: loaded once, saved whole on every change,
// applied to the page and announced to every subscribed view.
import { useSyncExternalStore } from "react";
import { ACCENTS, SIDEBAR_DEFAULT, THEMES, clampSidebarWidth } from "./prefsTables";
import { listenerSet } from "./listeners";
import { readKey, removeKey, writeKey } from "./storage";

export * from "./prefsTables";

export interface PrefsRecord {
  theme: string;
  accent: string;
  fontScale: number;
  compact: boolean;
  bubbleStyle: string;
  wallpaper: string;
  animations: boolean;
  reduceBlur: boolean;
  sidebarWidth: number;
  sendOnEnter: boolean;
  showTyping: boolean;
  autoDownloadImages: boolean;
  spellcheck: boolean;
  showChatAvatars: boolean;
  timeFormat: string;
  sendReadReceipts: boolean;
  desktopNotifications: boolean;
  notificationPreview: boolean;
  soundsEnabled: boolean;
  volume: number;
  ringWhenFocused: boolean;
  messageSoundInActiveChat: boolean;
  startWithVideo: boolean;
  echoCancellation: boolean;
  noiseSuppression: boolean;
  autoGainControl: boolean;
  videoQuality: string;
  micDeviceId: string;
  relayCalls: boolean;
  cameraDeviceId: string;
  mirrorSelfView: boolean;
  screenQuality: string;
  screenFps: number;
  screenSmooth: boolean;
  closeToTray: boolean;
  startHidden: boolean;
}

export const DEFAULT_PREFS: Readonly<PrefsRecord> = Object.freeze({
  theme: "midnight",
  accent: "violet",
  fontScale: 1,
  compact: false,
  bubbleStyle: "rounded",
  wallpaper: "aurora",
  animations: true,
  reduceBlur: false,
  sidebarWidth: SIDEBAR_DEFAULT,
  sendOnEnter: true,
  showTyping: true,
  autoDownloadImages: true,
  spellcheck: true,
  showChatAvatars: true,
  timeFormat: "24",
  sendReadReceipts: true,
  desktopNotifications: false,
  notificationPreview: true,
  soundsEnabled: true,
  volume: 0.7,
  ringWhenFocused: true,
  messageSoundInActiveChat: false,
  startWithVideo: false,
  echoCancellation: true,
  noiseSuppression: true,
  autoGainControl: true,
  videoQuality: "720",
  micDeviceId: "",
  relayCalls: true,
  cameraDeviceId: "",
  mirrorSelfView: true,
  screenQuality: "1080",
  screenFps: 60,
  screenSmooth: true,
  closeToTray: true,
  startHidden: true,
});

const PREFS_KEY = "merovin_prefs";
const SOUND_KEY_PREFIX = "merovin_sound_";

// Stored values are kept unvalidated (fields a later version added, or ones it
// dropped, survive); only what goes onto the page is checked.
function loadPrefs(): PrefsRecord {
  const text = readKey(PREFS_KEY);
  if (!text) return { ...DEFAULT_PREFS };
  try {
    const stored: unknown = JSON.parse(text);
    if (stored === null || typeof stored !== "object" || Array.isArray(stored)) return { ...DEFAULT_PREFS };
    // spread defines "__proto__" as a plain field instead of changing the prototype
    return { ...DEFAULT_PREFS, ...(stored as Partial<PrefsRecord>) };
  } catch {
    return { ...DEFAULT_PREFS };
  }
}

let current: PrefsRecord = loadPrefs();
const changes = listenerSet();

/** Saves, applies and announces the record; false when storage refused it (it stays in memory). */
function savePrefs(): boolean {
  const saved = writeKey(PREFS_KEY, JSON.stringify(current));
  applyPrefs();
  changes.notify();
  return saved;
}

export function getPrefs(): PrefsRecord {
  return current;
}

export const subscribePrefs = changes.subscribe;

/** The current record; the calling view renders again whenever it is replaced. */
export function usePrefs(): PrefsRecord {
  return useSyncExternalStore(subscribePrefs, getPrefs);
}

/** Sets one field (a new record object every time) and saves; false when not stored. */
export function setPref<K extends keyof PrefsRecord>(field: K, value: PrefsRecord[K]): boolean {
  current = { ...current, [field]: value };
  return savePrefs();
}

/** Back to every default; stored extra fields go, custom sounds stay. */
export function resetPrefs(): boolean {
  current = { ...DEFAULT_PREFS };
  return savePrefs();
}

function pick<T>(value: unknown, allowed: (v: unknown) => v is T, fallback: T): T {
  return allowed(value) ? value : fallback;
}

const isBoolean = (v: unknown): v is boolean => typeof v === "boolean";
const isFontScale = (v: unknown): v is number => typeof v === "number" && v >= 0.85 && v <= 1.3;
const isWidth = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

export function applySidebarWidth(): void {
  const width = pick(current.sidebarWidth, isWidth, SIDEBAR_DEFAULT);
  document.documentElement.style.setProperty("--sidebar-w", clampSidebarWidth(width) + "px");
}

/** Writes the appearance fields onto the root element; values outside their tables fall back to the defaults. */
export function applyPrefs(): void {
  const root = document.documentElement;
  const accent = ACCENTS.find((row) => row.id === current.accent) ?? ACCENTS[0];
  root.style.setProperty("--accent", accent.from);
  root.style.setProperty("--accent-2", accent.to);
  root.style.setProperty("--accent-grad", `linear-gradient(135deg, ${accent.from}, ${accent.to})`);
  root.style.setProperty("--font-scale", String(pick(current.fontScale, isFontScale, DEFAULT_PREFS.fontScale)));
  applySidebarWidth();
  const theme = THEMES.some((row) => row.id === current.theme) ? current.theme : DEFAULT_PREFS.theme;
  root.setAttribute("data-theme", theme);
  const bubble = current.bubbleStyle === "soft" ? "soft" : DEFAULT_PREFS.bubbleStyle;
  root.setAttribute("data-bubble", bubble);
  root.classList.toggle("compact", pick(current.compact, isBoolean, DEFAULT_PREFS.compact));
  root.classList.toggle("no-anim", !pick(current.animations, isBoolean, DEFAULT_PREFS.animations));
  root.classList.toggle("no-blur", pick(current.reduceBlur, isBoolean, DEFAULT_PREFS.reduceBlur));
}

// Custom sounds that storage refused (or could not remove) hold for this page's life.
const unsavedSounds = new Map<string, string | null>();

/** The custom sound stored for a sound id as a data: URL, or null. */
export function customSound(id: string): string | null {
  const value = unsavedSounds.has(id) ? unsavedSounds.get(id) : readKey(SOUND_KEY_PREFIX + id);
  return value ? value : null;
}

/** Stores (non-empty text) or removes a custom sound and notifies; false when storage refused it. */
export function setCustomSound(id: string, dataUrl: string | null): boolean {
  const key = SOUND_KEY_PREFIX + id;
  const value = dataUrl ? dataUrl : null;
  const saved = value ? writeKey(key, value) : removeKey(key);
  if (saved) unsavedSounds.delete(id);
  else unsavedSounds.set(id, value);
  changes.notify();
  return saved;
}
