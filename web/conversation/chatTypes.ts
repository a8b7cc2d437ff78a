import type { MessageRecord, TelegramMessageRecord } from "../foundation/types";

/** The open Telegram chat, as the bridge hands it to the chat view. */
export interface TelegramChat {
  id: string;
  title: string;
  kind: "user" | "group" | "channel";
  avatarId?: string | null;
}

export type ChatMessage = MessageRecord | TelegramMessageRecord;

/** Head and message avatars of Telegram chats. */
export const TELEGRAM_COLOR = "#2aabee";
