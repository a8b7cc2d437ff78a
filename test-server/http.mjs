// Answer helpers: CORS on every answer, JSON on every success but 204, and
// errors as {"error": text}.
import { HttpError } from "./store.mjs";

export const CORS_HEADERS = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Methods": "GET, POST, PATCH, DELETE, OPTIONS",
  "Access-Control-Allow-Headers": "Content-Type, Authorization",
  "Access-Control-Max-Age": "600",
};

const JSON_LIMIT = 1024 * 1024;

export function send(res, status, body, contentType = "application/json; charset=utf-8") {
  if (res.headersSent || res.destroyed) return;
  const headers = { ...CORS_HEADERS, "Cache-Control": "no-store" };
  if (body === undefined || status === 204) {
    res.writeHead(status, headers);
    res.end();
    return;
  }
  const data = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === "string" ? body : JSON.stringify(body));
  res.writeHead(status, { ...headers, "Content-Type": contentType, "Content-Length": data.length });
  res.end(data);
}

export function sendError(res, status, text) {
  send(res, status, { error: text });
}

export function readRaw(req, limit = JSON_LIMIT) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on("data", (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new HttpError(413, "Слишком большой запрос"));
        req.resume();
        return;
      }
      chunks.push(chunk);
    });
    req.on("end", () => resolve(Buffer.concat(chunks)));
    req.on("error", reject);
  });
}

/** The JSON object of a request body; an empty body reads as {}. */
export async function readJson(req) {
  const raw = await readRaw(req);
  if (raw.length === 0) return {};
  let value;
  try {
    value = JSON.parse(raw.toString("utf8"));
  } catch {
    throw new HttpError(400, "Неверный JSON в запросе");
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new HttpError(400, "Ожидался объект JSON");
  }
  return value;
}

export function bearerToken(req) {
  const header = req.headers.authorization ?? "";
  const match = /^Bearer (.+)$/.exec(header);
  return match ? match[1] : null;
}

export function requireString(value, text) {
  if (typeof value !== "string") throw new HttpError(400, text);
  return value;
}
