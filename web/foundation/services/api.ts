// The REST client: one request function with the header and failure rules, and
// the table of every server operation the client calls.
import { getToken, serverUrl } from "./server";
import type {
  AuthAnswer,
  FriendRecord,
  IceAnswer,
  MessageRecord,
  SearchUserRecord,
  TelegramCodeAnswer,
  TelegramDialogRecord,
  TelegramMessageRecord,
  TelegramStatusRecord,
  UserRecord,
} from "../types";

export const NO_CONNECTION = "Нет связи с сервером";

interface RequestOptions {
  method?: "GET" | "POST" | "PATCH" | "DELETE";
  body?: string;
  headers?: Record<string, string>;
}

/** The `error` text of a failed answer's JSON body, or null when it has none. */
export function serverError(body: string): string | null {
  try {
    const value: unknown = JSON.parse(body);
    if (value !== null && typeof value === "object" && "error" in value) {
      const error = (value as { error: unknown }).error;
      if (error !== null && error !== undefined) return String(error);
    }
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

  let res: Response;
  try {
    res = await fetch(serverUrl() + path, {
      method: options.method ?? "GET",
      headers,
      body: options.body,
    });
  } catch {
    throw new Error(NO_CONNECTION);
  }
  if (res.status < 200 || res.status > 299) {
    throw new Error(serverError(await bodyText(res)) ?? `Ошибка сервера (${res.status})`);
  }
  if (res.status === 204) return undefined as T;
  // A success whose body is not JSON fails with the JSON reader's own error.
  return JSON.parse(await res.text()) as T;
}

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
    apiPost<AuthAnswer>("/api/auth/register", { username, display_name: displayName, password }),
  login: (username: string, password: string) => apiPost<AuthAnswer>("/api/auth/login", { username, password }),
  me: () => apiRequest<UserRecord>("/api/me"),
  updateProfile: (patch: ProfilePatch) => apiPatch<UserRecord>("/api/me", patch),
  changePassword: (currentPassword: string, newPassword: string) =>
    apiPatch<unknown>("/api/me/password", { current_password: currentPassword, new_password: newPassword }),
  searchUsers: (text: string) =>
    apiRequest<SearchUserRecord[]>("/api/users/search?q=" + encodeURIComponent(text)),
  friends: () => apiRequest<FriendRecord[]>("/api/friends"),
  addFriend: (username: string) => apiPost<unknown>("/api/friends/request", { username }),
  acceptFriend: (userId: string) => apiPost<unknown>("/api/friends/accept", { user_id: userId }),
  declineFriend: (userId: string) => apiPost<unknown>("/api/friends/decline", { user_id: userId }),
  history: (peerId: string, limit = 60) =>
    apiRequest<MessageRecord[]>(`/api/messages/${peerId}?limit=${limit}`),
  markRead: (peerId: string) => apiPost<unknown>(`/api/messages/${peerId}/read`, {}),
  deleteMessage: (messageId: string) =>
    apiRequest<unknown>(`/api/messages/id/${messageId}`, { method: "DELETE" }),
  ice: () => apiRequest<IceAnswer>("/api/ice"),
  tgStatus: () => apiRequest<TelegramStatusRecord>("/api/telegram/status"),
  tgRequestCode: (phone: string) => apiPost<unknown>("/api/telegram/login/code", { phone }),
  tgSubmitCode: (code: string) => apiPost<TelegramCodeAnswer>("/api/telegram/login/verify", { code }),
  tgSubmitPassword: (password: string) => apiPost<unknown>("/api/telegram/login/password", { password }),
  tgLogout: () => apiPost<unknown>("/api/telegram/logout", {}),
  tgDialogs: () => apiRequest<{ dialogs: TelegramDialogRecord[] }>("/api/telegram/dialogs"),
  tgHistory: (dialogId: string, limit = 60) =>
    apiRequest<{ messages: TelegramMessageRecord[] }>(`/api/telegram/messages/${dialogId}?limit=${limit}`),
  tgSend: async (dialogId: string, text: string, attachmentId: string | null | undefined, kind: string) =>
    apiPost<{ message: TelegramMessageRecord }>("/api/telegram/send", {
      chat_id: telegramChatNumber(dialogId),
      body: text,
      // JSON.stringify leaves an undefined member out entirely
      attachment_id: attachmentId ?? undefined,
      kind,
    }),
  tgMarkRead: async (dialogId: string) =>
    apiPost<unknown>("/api/telegram/read", { chat_id: telegramChatNumber(dialogId) }),
};
