// The open Telegram dialog as the chat view shows it.
import type { Conversation } from "../conversation/chatTypes";
import { historyFailure } from "../conversation/historyFailure";
import type { AttachmentRecord, TelegramDialogRecord, TelegramMessageRecord } from "../foundation/types";

/** Head and message avatars of Telegram chats. */
export const TELEGRAM_COLOR = "#2aabee";

const KIND_LABEL: Record<string, string> = { channel: "канал", group: "группа" };

const EMPTY: Conversation["empty"] = {
  text: "Переписка пуста — напишите первым, сообщение уйдёт в Telegram.",
  starters: [],
  avatar: false,
};

interface DialogChat {
  messages: TelegramMessageRecord[];
  loading: boolean;
  /** The history failed to load; `retryHistory` asks again. */
  failed?: boolean;
  retryHistory?: () => void;
  /** Sends to `to`, or to the chat open at the time; `retryId` is the failed entry it replaces. */
  send: (text: string, attachment?: AttachmentRecord | null, retryId?: string, to?: string) => void;
  close: () => void;
}

/** The bridge marks the account's own messages with `sender_id` "me"; nothing is deleted, typed or called here. */
export function dialogConversation(dialog: TelegramDialogRecord, chat: DialogChat): Conversation {
  return {
    id: dialog.id,
    title: dialog.title,
    color: TELEGRAM_COLOR,
    avatarId: dialog.avatar_id ?? null,
    kindLabel: KIND_LABEL[dialog.kind] ?? "Telegram",
    sendersNamed: true,
    mySenderId: "me",
    messages: chat.messages,
    loading: chat.loading,
    failed: historyFailure(chat.failed, chat.retryHistory),
    typing: false,
    empty: EMPTY,
    sendText: (text) => chat.send(text),
    sendAttachment: (attachment) => chat.send("", attachment, undefined, dialog.id),
    retry: (message) => chat.send(message.body, message.attachment, message.id),
    close: chat.close,
  };
}
