// The most recently picked emoji, most recent first, kept in local storage.
import { readKey, writeKey } from "../../foundation/services/storage";

const RECENT_EMOJI_KEY = "merovin_recent_emoji";
const RECENT_EMOJI_MAX = 32;

/** The stored list; anything that is not a JSON list of texts reads as empty. */
export function readRecentEmoji(): string[] {
  let stored: unknown;
  try {
    stored = JSON.parse(readKey(RECENT_EMOJI_KEY) ?? "[]");
  } catch {
    return [];
  }
  if (!Array.isArray(stored) || !stored.every((entry) => typeof entry === "string")) return [];
  return stored.slice(0, RECENT_EMOJI_MAX);
}

export function pushRecentEmoji(emoji: string): string[] {
  const next = [emoji, ...readRecentEmoji().filter((entry) => entry !== emoji)].slice(0, RECENT_EMOJI_MAX);
  writeKey(RECENT_EMOJI_KEY, JSON.stringify(next));
  return next;
}
