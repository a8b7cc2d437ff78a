// POST /api/upload: one multipart part "file" and an optional "duration_ms".
import busboy from "busboy";
import { HttpError } from "./store.mjs";

export const UPLOAD_LIMIT = 30 * 1024 * 1024;

/** The client stopped sending before its form was whole: nothing of it is stored. */
export class UploadAborted extends HttpError {
  constructor() {
    super(400, "Загрузка прервана");
  }
}

/** Reads the form; answers { filename, mime, data, duration_ms } or fails with an HttpError or UploadAborted. */
export function readUpload(req) {
  return new Promise((resolve, reject) => {
    req.on("close", () => {
      if (!req.complete) reject(new UploadAborted());
    });
    let form;
    try {
      // Browsers send the file name as raw UTF-8; busboy reads latin1 by default.
      form = busboy({ headers: req.headers, defParamCharset: "utf8", limits: { fileSize: UPLOAD_LIMIT, files: 1, fields: 4 } });
    } catch {
      reject(new HttpError(400, "Ожидалась форма multipart/form-data"));
      return;
    }
    let file = null;
    let duration = null;
    let failure = null;
    form.on("file", (name, stream, info) => {
      if (name !== "file") {
        stream.resume();
        return;
      }
      const chunks = [];
      stream.on("data", (chunk) => chunks.push(chunk));
      stream.on("limit", () => {
        failure = new HttpError(413, "Файл больше 30 МБ");
      });
      stream.on("end", () => {
        file = {
          filename: info.filename || "file",
          mime: info.mimeType || "application/octet-stream",
          data: Buffer.concat(chunks),
        };
      });
    });
    form.on("field", (name, value) => {
      if (name !== "duration_ms") return;
      if (!/^\d+$/.test(value)) failure = new HttpError(400, "Неверная длительность");
      else duration = Number(value);
    });
    form.on("error", () => reject(new HttpError(400, "Повреждённая форма")));
    form.on("close", () => {
      if (failure) reject(failure);
      else if (!file) reject(new HttpError(400, "Нет файла"));
      else resolve({ ...file, duration_ms: duration });
    });
    req.pipe(form);
  });
}

/** A summary of the form for the request log, without the file's bytes; an aborted one is only said to be. */
export function describeUpload(upload) {
  if (upload instanceof UploadAborted) return { aborted: true };
  return {
    file: { filename: upload.filename, mime: upload.mime, size: upload.data.length },
    duration_ms: upload.duration_ms,
  };
}
