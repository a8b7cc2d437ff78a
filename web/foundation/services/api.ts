// The REST client: one request function with the header and failure rules, and
// the table of every server operation the client calls.
import { listenerSet } from "./listeners";
import { getToken, serverUrl } from "./server";
import {
  asFriend,
  asMessage,
  asSearchUser,
  asTelegramDialog,
  asTelegramMessage,
  asTelegramStatus,
  asUser,
  isObject,
  listOf,
  shownText,
} from "./records";
import type { AuthAnswer, IceAnswer, IceServerEntry, TelegramCodeAnswer } from "../types";

export const NO_CONNECTION = "Нет связи с сервером";
/** A request that got no answer within its bound. */
export const NO_ANSWER = "Сервер не отвечает";
/**
 * How long a REST request may wait for its whole answer: every one is small, so
 * a server that has not answered by then is not going to, and the screen that
 * waits (the boot check, a history) shows the failure instead of waiting for ever.
 */
export const REQUEST_TIMEOUT_MS = 20_000;
/** A success answer that is not the record asked for. */
export const BAD_ANSWER = "Сервер вернул непонятный ответ";

/** A failure the server answered, with its HTTP status (a failure without an answer is a plain Error). */
export class ServerAnswerError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
  }
}

/** The server said that the token is not (or no longer) valid. */
export const refusesToken = (failure: unknown) =>
  failure instanceof ServerAnswerError && (failure.status === 401 || failure.status === 403);

// Told of every answer that refused the token a request carried.
const tokenRefusals = listenerSet();
export const onTokenRefused = tokenRefusals.subscribe;

interface RequestOptions {
  method?: "GET" | "POST" | "PATCH" | "DELETE";
  body?: string;
  headers?: Record<string, string>;
}

/** The `error` text of a failed answer's JSON body, or null when it has none. */
export function serverError(body: string): string | null {
  try {
    const value: unknown = JSON.parse(body);
    if (isObject(value)) return shownText(value.error);
  } catch {
    // no body, or not JSON: the caller uses its fixed text
  }
  return null;
}

async function bodyText(res: Response): Promise<string> {
  try {
    return await res.text();
  } catch {
    return "";
  }
}

/**
 * Sends one request to the server; resolves with the parsed JSON answer
 * (undefined for 204) or fails with a user-facing text.
 */
export async function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  const token = getToken();
  if (token) headers["Authorization"] = "Bearer " + token;
  for (const [name, value] of Object.entries(options.headers ?? {})) {
    // a caller's header replaces ours whatever its letter case
    for (const own of Object.keys(headers)) if (own.toLowerCase() === name.toLowerCase()) delete headers[own];
    headers[name] = value;
  }

  const abort = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    abort.abort();
  }, REQUEST_TIMEOUT_MS);
  try {
    let res: Response;
    try {
      res = await fetch(serverUrl() + path, {
        method: options.method ?? "GET",
        headers,
        body: options.body,
        signal: abort.signal,
      });
    } catch {
      throw new Error(timedOut ? NO_ANSWER : NO_CONNECTION);
    }
    if (res.status < 200 || res.status > 299) {
      const error = new ServerAnswerError(serverError(await bodyText(res)) ?? `Ошибка сервера (${res.status})`, res.status);
      if (token && refusesToken(error)) tokenRefusals.notify();
      throw error;
    }
    if (res.status === 204) return undefined as T;
    let text: string;
    try {
      text = await res.text();
    } catch {
      throw new Error(timedOut ? NO_ANSWER : NO_CONNECTION);
    }
    // A success whose body is not JSON fails with the JSON reader's own error.
    return JSON.parse(text) as T;
  } finally {
    clearTimeout(timer);
  }
}

/** The answer in its checked form; one the check refuses fails the request. */
async function checked<T>(request: Promise<unknown>, check: (value: unknown) => T | null): Promise<T> {
  const value = check(await request);
  if (value === null) throw new Error(BAD_ANSWER);
  return value;
}

const field = <T>(name: string, check: (value: unknown) => T | null) => (value: unknown) =>
  isObject(value) ? check(value[name]) : null;

/** An answer that carries its record under one name, checked and kept under it. */
const under = <K extends string, T>(name: K, check: (value: unknown) => T | null) => (value: unknown) => {
  const inner = field(name, check)(value);
  return inner === null ? null : ({ [name]: inner } as { [P in K]: T });
};

function asAuth(value: unknown): AuthAnswer | null {
  if (!isObject(value) || typeof value.token !== "string" || value.token === "") return null;
  const user = asUser(value.user);
  return user && { user, token: value.token };
}

function asIceServer(value: unknown): IceServerEntry | null {
  if (!isObject(value)) return null;
  const { urls, username, credential } = value;
  const urlsOk = typeof urls === "string" || (Array.isArray(urls) && urls.every((u) => typeof u === "string"));
  if (!urlsOk) return null;
  return {
    urls: urls as string | string[],
    ...(typeof username === "string" ? { username } : {}),
    ...(typeof credential === "string" ? { credential } : {}),
  };
}

const asIce = (value: unknown): IceAnswer | null => {
  const list = field("ice_servers", listOf(asIceServer))(value);
  return list && { ice_servers: list };
};

const asCodeAnswer = (value: unknown): TelegramCodeAnswer | null =>
  isObject(value) ? { status: typeof value.status === "string" ? value.status : "", hint: typeof value.hint === "string" ? value.hint : "" } : null;

function apiPost<T = unknown>(path: string, value: unknown): Promise<T> {
  return apiRequest<T>(path, { method: "POST", body: JSON.stringify(value) });
}

function apiPatch<T = unknown>(path: string, value: unknown): Promise<T> {
  return apiRequest<T>(path, { method: "PATCH", body: JSON.stringify(value) });
}

/** The profile changes PATCH /api/me accepts, one kind per call. */
export type ProfilePatch =
  | { display_name: string; bio: string; avatar_color: string }
  | { banner_id: string }
  | { remove_banner: true }
  | { avatar_id: string }
  | { remove_avatar: true };

const BAD_TELEGRAM_CHAT = "Неверный номер чата Telegram";

/**
 * A Telegram chat id as the JSON number the send and read requests carry. An id
 * that a double cannot hold exactly fails instead of reaching another chat.
 */
function telegramChatNumber(id: string | number): number {
  const text = String(id).trim();
  const value = Number(text);
  if (!/^-?\d+$/.test(text) || !Number.isSafeInteger(value)) throw new Error(BAD_TELEGRAM_CHAT);
  return value;
}

export const api = {
  register: (username: string, displayName: string, password: string) =>
    checked(apiPost("/api/auth/register", { username, display_name: displayName, password }), asAuth),
  login: (username: string, password: string) => checked(apiPost("/api/auth/login", { username, password }), asAuth),
  me: () => checked(apiRequest("/api/me"), asUser),
  updateProfile: (patch: ProfilePatch) => checked(apiPatch("/api/me", patch), asUser),
  changePassword: (currentPassword: string, newPassword: string) =>
    apiPatch<unknown>("/api/me/password", { current_password: currentPassword, new_password: newPassword }),
  searchUsers: (text: string) =>
    checked(apiRequest("/api/users/search?q=" + encodeURIComponent(text)), listOf(asSearchUser)),
  friends: () => checked(apiRequest("/api/friends"), listOf(asFriend)),
  addFriend: (username: string) => apiPost<unknown>("/api/friends/request", { username }),
  acceptFriend: (userId: string) => apiPost<unknown>("/api/friends/accept", { user_id: userId }),
  declineFriend: (userId: string) => apiPost<unknown>("/api/friends/decline", { user_id: userId }),
  history: (peerId: string, limit = 60) =>
    checked(apiRequest(`/api/messages/${peerId}?limit=${limit}`), listOf(asMessage)),
  markRead: (peerId: string) => apiPost<unknown>(`/api/messages/${peerId}/read`, {}),
  deleteMessage: (messageId: string) =>
    apiRequest<unknown>(`/api/messages/id/${messageId}`, { method: "DELETE" }),
  ice: () => checked(apiRequest("/api/ice"), asIce),
  tgStatus: () => checked(apiRequest("/api/telegram/status"), asTelegramStatus),
  tgRequestCode: (phone: string) => apiPost<unknown>("/api/telegram/login/code", { phone }),
  tgSubmitCode: (code: string) => checked(apiPost("/api/telegram/login/verify", { code }), asCodeAnswer),
  tgSubmitPassword: (password: string) => apiPost<unknown>("/api/telegram/login/password", { password }),
  tgLogout: () => apiPost<unknown>("/api/telegram/logout", {}),
  tgDialogs: () => checked(apiRequest("/api/telegram/dialogs"), under("dialogs", listOf(asTelegramDialog))),
  tgHistory: (dialogId: string, limit = 60) =>
    checked(apiRequest(`/api/telegram/messages/${dialogId}?limit=${limit}`), under("messages", listOf(asTelegramMessage))),
  tgSend: async (dialogId: string, text: string, attachmentId: string | null | undefined, kind: string) =>
    checked(apiPost("/api/telegram/send", {
      chat_id: telegramChatNumber(dialogId),
      body: text,
      // JSON.stringify leaves an undefined member out entirely
      attachment_id: attachmentId ?? undefined,
      kind,
    }), under("message", asTelegramMessage)),
  tgMarkRead: async (dialogId: string) =>
    apiPost<unknown>("/api/telegram/read", { chat_id: telegramChatNumber(dialogId) }),
};
