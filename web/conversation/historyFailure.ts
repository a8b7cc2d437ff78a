import type { Conversation } from "./chatTypes";

const HISTORY_FAILED = "Не удалось загрузить сообщения.";

/** What a chat whose history could not be loaded says instead of being empty, with its retry. */
export function historyFailure(failed: boolean | undefined, retry: (() => void) | undefined): Conversation["failed"] {
  return failed && retry ? { text: HISTORY_FAILED, retry } : undefined;
}
