// Uploads of the composer: the files of one pick, paste or drop go one after
// another, each with its own chip; separate routines run side by side.
import { uploadFile } from "../../foundation/services/files";
import type { AttachmentRecord } from "../../foundation/types";

const UPLOAD_LIMIT = 30 * 1024 * 1024;
const FILE_FAILED = "Не удалось отправить файл";
const VOICE_FAILED = "Не удалось отправить голосовое";
const VOICE_CHIP_NAME = "Голосовое сообщение";

export type AttachmentKind = "image" | "file" | "voice";
export type SendAttachment = (attachment: AttachmentRecord, kind: AttachmentKind) => void;

function oversizeText(name: string): string {
  return `«${name}» больше 30 МБ — этот файл сервер не примет`;
}

function fileKind(file: File): AttachmentKind {
  return file.type.startsWith("image/") ? "image" : "file";
}

export interface ChipState {
  id: number;
  name: string;
  /** Progress from 0 to 1. */
  value: number;
  /** Stops the routine: this file is not sent and the rest of its files are skipped. */
  cancel: () => void;
}

/** What a routine needs from the view: its chips and its error line. */
export interface UploadView {
  addChip: (chip: ChipState) => void;
  moveChip: (id: number, value: number) => void;
  removeChip: (id: number) => void;
  onError: (text: string) => void;
}

let nextChipId = 1;

interface Routine {
  cancelled: boolean;
}

async function uploadOne(
  view: UploadView,
  routine: Routine,
  content: Blob,
  name: string,
  chipName: string,
  durationMs: number | null,
): Promise<AttachmentRecord | null> {
  const id = nextChipId++;
  // the request itself cannot be stopped; a cancelled upload just sends nothing
  const cancel = () => {
    routine.cancelled = true;
    view.removeChip(id);
  };
  view.addChip({ id, name: chipName, value: 0, cancel });
  try {
    return await uploadFile(content, name, durationMs, (value) => view.moveChip(id, value));
  } finally {
    view.removeChip(id);
  }
}

export async function uploadFiles(files: File[], send: SendAttachment, view: UploadView): Promise<void> {
  const routine: Routine = { cancelled: false };
  for (const file of files) {
    if (routine.cancelled) return;
    if (file.size > UPLOAD_LIMIT) {
      view.onError(oversizeText(file.name));
      continue;
    }
    try {
      const attachment = await uploadOne(view, routine, file, file.name, file.name, null);
      if (attachment && !routine.cancelled) send(attachment, fileKind(file));
    } catch (error) {
      if (!routine.cancelled) view.onError(errorText(error, FILE_FAILED));
    }
  }
}

export async function uploadVoice(
  blob: Blob,
  ext: string,
  durationMs: number,
  send: SendAttachment,
  view: UploadView,
): Promise<void> {
  const routine: Routine = { cancelled: false };
  try {
    const attachment = await uploadOne(view, routine, blob, `voice-${Date.now()}.${ext}`, VOICE_CHIP_NAME, durationMs);
    if (attachment && !routine.cancelled) send(attachment, "voice");
  } catch (error) {
    if (!routine.cancelled) view.onError(errorText(error, VOICE_FAILED));
  }
}

function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
