// Uploads of the composer: the files of one pick, paste or drop go one after
// another, each with its own chip; separate routines run side by side.
import { failureText } from "../../foundation/failureText";
import { uploadFile } from "../../foundation/services/files";
import { isDrawnPicture } from "../../foundation/services/mediaTypes";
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

// A picture that the page would not draw (an SVG) goes as a file, which both sides can download.
function fileKind(file: File): AttachmentKind {
  return isDrawnPicture(file.type) ? "image" : "file";
}

export interface ChipState {
  id: number;
  name: string;
  /** Progress from 0 to 1. */
  value: number;
  /** Stops this file's upload where it is: it is not sent, and the routine's next file goes on. */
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

/** Uploads one file with its chip; null when the chip was cancelled. */
async function uploadOne(
  view: UploadView,
  content: Blob,
  name: string,
  chipName: string,
  durationMs: number | null,
): Promise<AttachmentRecord | null> {
  const id = nextChipId++;
  const abort = new AbortController();
  const cancel = () => {
    abort.abort();
    view.removeChip(id);
  };
  view.addChip({ id, name: chipName, value: 0, cancel });
  try {
    const attachment = await uploadFile(content, name, durationMs, (value) => view.moveChip(id, value), abort.signal);
    // a cancel that came as the answer did is still a cancel
    return abort.signal.aborted ? null : attachment;
  } catch (error) {
    if (abort.signal.aborted) return null;
    throw error;
  } finally {
    view.removeChip(id);
  }
}

export async function uploadFiles(files: File[], send: SendAttachment, view: UploadView): Promise<void> {
  for (const file of files) {
    if (file.size > UPLOAD_LIMIT) {
      view.onError(oversizeText(file.name));
      continue;
    }
    try {
      const attachment = await uploadOne(view, file, file.name, file.name, null);
      if (attachment) send(attachment, fileKind(file));
    } catch (error) {
      view.onError(failureText(error, FILE_FAILED));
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
  try {
    const attachment = await uploadOne(view, blob, `voice-${Date.now()}.${ext}`, VOICE_CHIP_NAME, durationMs);
    if (attachment) send(attachment, "voice");
  } catch (error) {
    view.onError(failureText(error, VOICE_FAILED));
  }
}
