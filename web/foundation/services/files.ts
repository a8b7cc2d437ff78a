// Files on the server are served only with the bearer token: they are
// downloaded once, kept as object URLs for the page's life, and uploaded with
// progress through one multipart request.
import { BAD_ANSWER, NO_ANSWER, NO_CONNECTION, serverError } from "./api";
import { asAttachment } from "./records";
import { noteBlobCacheCleared } from "./blobCacheClears";
import { mediaType } from "./mediaTypes";
import { getToken, serverUrl } from "./server";
import type { AttachmentRecord } from "../types";

const blobCache = new Map<string, Promise<string>>();

// Media keep their type so players and images work; anything else becomes opaque bytes.
function safeType(type: string): string {
  return mediaType(type) ?? "application/octet-stream";
}

function revokeWhenDone(download: Promise<string>): void {
  download.then((url) => URL.revokeObjectURL(url)).catch(() => {});
}

async function download(path: string): Promise<string> {
  const token = getToken();
  const res = await fetch(serverUrl() + path, {
    headers: token ? { Authorization: "Bearer " + token } : {},
  });
  if (!res.ok) throw new Error("Не удалось загрузить файл");
  const body = await res.arrayBuffer();
  return URL.createObjectURL(new Blob([body], { type: safeType(res.headers.get("Content-Type") ?? "") }));
}

/** One download per key while the page lives; a failure lets the next ask try again. */
export function fetchBlobUrl(key: string, path: string): Promise<string> {
  const cached = blobCache.get(key);
  if (cached) return cached;
  const running = download(path);
  blobCache.set(key, running);
  running.catch(() => {
    // a clear or forget may have put a newer download under the key meanwhile
    if (blobCache.get(key) === running) blobCache.delete(key);
  });
  return running;
}

function filePath(id: string): string {
  if (id.startsWith("tg:")) {
    const parts = id.split(":");
    return `/api/telegram/media/${parts[1]}/${parts[2]}`;
  }
  return `/api/files/${id}`;
}

function avatarPath(id: string): string {
  return id.startsWith("tg:") ? `/api/telegram/avatar/${id.slice(3)}` : `/api/avatars/${id}`;
}

export function fileUrl(id: string): Promise<string> {
  return fetchBlobUrl("file:" + id, filePath(id));
}

export function avatarUrl(id: string): Promise<string> {
  return fetchBlobUrl("avatar:" + id, avatarPath(id));
}

/** Drops an avatar or banner so a newly saved image of the same id is fetched again. */
export function forgetAvatar(id: string): void {
  const entry = blobCache.get("avatar:" + id);
  if (!entry) return;
  blobCache.delete("avatar:" + id);
  revokeWhenDone(entry);
}

export function blobCacheSize(): number {
  return blobCache.size;
}

export function clearBlobCache(): void {
  for (const entry of blobCache.values()) revokeWhenDone(entry);
  blobCache.clear();
  noteBlobCacheCleared();
}

/**
 * How long an upload may go without progress (or, once sent, without its
 * answer): a large file on a slow link keeps moving, a server that stopped
 * reading or answering does not, and its chip must not stay at 100% for ever.
 */
export const UPLOAD_STALL_MS = 30_000;

/**
 * Uploads one file as multipart form data ("file", and "duration_ms" when a
 * duration is given); reports progress as a fraction from 0 to 1. Aborting the
 * signal stops the request where it is, so the server keeps nothing of it, and
 * fails the upload with an "AbortError".
 */
export function uploadFile(
  content: Blob,
  filename: string,
  durationMs?: number | null,
  onProgress?: ((fraction: number) => void) | null,
  signal?: AbortSignal | null,
): Promise<AttachmentRecord> {
  const form = new FormData();
  form.append("file", content, filename);
  if (durationMs !== undefined && durationMs !== null) form.append("duration_ms", String(Math.round(durationMs)));

  return new Promise((resolveUpload, rejectUpload) => {
    let stall: ReturnType<typeof setTimeout> | undefined;
    const resolve = (attachment: AttachmentRecord) => {
      clearTimeout(stall);
      resolveUpload(attachment);
    };
    const reject = (error: Error) => {
      clearTimeout(stall);
      rejectUpload(error);
    };
    const xhr = new XMLHttpRequest();
    xhr.open("POST", serverUrl() + "/api/upload");
    const token = getToken();
    if (token) xhr.setRequestHeader("Authorization", "Bearer " + token);
    const watch = () => {
      clearTimeout(stall);
      stall = setTimeout(() => {
        xhr.onerror = xhr.onabort = xhr.ontimeout = null;
        reject(new Error(NO_ANSWER));
        xhr.abort();
      }, UPLOAD_STALL_MS);
    };
    xhr.upload.onprogress = (event) => {
      watch();
      if (event.lengthComputable && event.total > 0 && onProgress) onProgress(event.loaded / event.total);
    };
    xhr.onload = () => {
      if (xhr.status < 200 || xhr.status > 299) {
        reject(new Error(serverError(xhr.responseText) ?? `Ошибка загрузки (${xhr.status})`));
        return;
      }
      let attachment: AttachmentRecord | null = null;
      try {
        attachment = asAttachment(JSON.parse(xhr.responseText));
      } catch {
        // not JSON: as unusable as a record without an id
      }
      if (attachment) resolve(attachment);
      else reject(new Error(BAD_ANSWER));
    };
    xhr.onerror = xhr.onabort = xhr.ontimeout = () => reject(new Error(NO_CONNECTION));
    if (signal) {
      const stop = () => {
        xhr.onabort = null;
        xhr.abort();
        reject(new DOMException("Загрузка отменена", "AbortError"));
      };
      if (signal.aborted) return stop();
      signal.addEventListener("abort", stop, { once: true });
      xhr.onloadend = () => signal.removeEventListener("abort", stop);
    }
    xhr.send(form);
    watch();
  });
}

