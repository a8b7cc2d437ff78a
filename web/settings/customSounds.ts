// Picking a file of one's own for an event sound. The file is kept whole as a
// data: URL beside the preferences; a file that does not fit leaves the sound
// that was there before.
import { useSyncExternalStore } from "react";
import { customSound, setCustomSound, subscribePrefs } from "../foundation/services/prefs";
import { forgetSound, type SoundId } from "../foundation/services/sounds";
import type { Notice } from "./notice";

export const SOUND_EVENTS: readonly { id: SoundId; label: string }[] = [
  { id: "ringtone", label: "Входящий звонок" },
  { id: "outgoing", label: "Исходящий звонок" },
  { id: "message", label: "Новое сообщение" },
  { id: "connect", label: "Соединение установлено" },
  { id: "hangup", label: "Звонок завершён" },
];

const CUSTOM_SOUND_MAX_BYTES = 2 * 1024 * 1024;
const SOUND_TOO_BIG = "Файл больше 2 МБ — выберите покороче";
const SOUND_UNREADABLE = "Не удалось прочитать файл";
const SOUND_NO_ROOM = "Не хватает места для звука — выберите файл поменьше или верните стандартные";

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error()));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

/** Stores the file as the custom sound of `id`, or reports why not; the previous sound stays then. */
export async function pickCustomSound(id: SoundId, file: Blob, onNotice: Notice): Promise<void> {
  if (file.size > CUSTOM_SOUND_MAX_BYTES) {
    onNotice(SOUND_TOO_BIG, true);
    return;
  }
  let dataUrl: string;
  try {
    dataUrl = await readAsDataUrl(file);
  } catch {
    onNotice(SOUND_UNREADABLE, true);
    return;
  }
  const previous = customSound(id);
  if (!setCustomSound(id, dataUrl)) {
    // A refused write would otherwise leave the new sound in memory only.
    setCustomSound(id, previous);
    onNotice(SOUND_NO_ROOM, true);
    return;
  }
  forgetSound(id);
  onNotice("Звук обновлён");
}

/** Back to the built-in sound of `id`. */
export function removeCustomSound(id: SoundId): void {
  setCustomSound(id, null);
  forgetSound(id);
}

// One character per event, so the snapshot compares by value.
const storedFlags = () => SOUND_EVENTS.map(({ id }) => (customSound(id) === null ? "0" : "1")).join("");

/** Which events have a custom sound; the caller renders again when that changes. */
export function useCustomSoundIds(): ReadonlySet<SoundId> {
  const flags = useSyncExternalStore(subscribePrefs, storedFlags);
  return new Set(SOUND_EVENTS.filter((_, index) => flags[index] === "1").map(({ id }) => id));
}
