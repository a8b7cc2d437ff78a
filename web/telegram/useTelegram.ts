// The Telegram controller: the one owner of the bridge's state on the client
// (status, dialogs, the open chat's messages) and of every operation on it.
import { useCallback, useEffect, useRef, useState } from "react";
import { acknowledge, applyEdit, appendMessage, markFailed, mergeHistory, removeMessage } from "../conversation/chatMessages";
import type { Conversation } from "../conversation/chatTypes";
import { api } from "../foundation/services/api";
import { realtime } from "../foundation/services/realtime";
import type {
  AttachmentRecord,
  TelegramDialogRecord,
  TelegramMessageRecord,
  TelegramStatusRecord,
} from "../foundation/types";
import { dialogConversation } from "./dialogConversation";
import { attachmentKind, dialogsAfterMessage, dialogsWithoutUnread, sameChat, TELEGRAM_CHAT } from "./updates";

export const DEFAULT_TG_STATUS: TelegramStatusRecord = { configured: true, linked: false, awaiting: "", account: null };

interface TelegramState {
  status: TelegramStatusRecord;
  dialogs: TelegramDialogRecord[];
  activeId: string | null;
  messages: TelegramMessageRecord[];
  loading: boolean;
  /** The open dialog in the chat view; none while no dialog of the list is open. */
  conversation: Conversation | null;
  ready: boolean;
  setActiveId: (id: string | null) => void;
  refreshStatus: () => Promise<void>;
  refreshDialogs: () => Promise<void>;
  send: (text: string, attachment?: AttachmentRecord | null, retryId?: string, to?: string) => Promise<void>;
  unlink: () => Promise<void>;
}

const ignore = () => {};

/** `onError` shows a send's failure to the user. */
export function useTelegram(onError: (text: string) => void): TelegramState {
  const [status, setStatus] = useState<TelegramStatusRecord>(DEFAULT_TG_STATUS);
  const [ready, setReady] = useState(false);
  const [dialogs, setDialogs] = useState<TelegramDialogRecord[]>([]);
  const [activeId, setActiveIdState] = useState<string | null>(null);
  const [messages, setMessages] = useState<TelegramMessageRecord[]>([]);
  const [loading, setLoading] = useState(false);

  // The latest open chat for the realtime handler and for answers that arrive late.
  const activeRef = useRef<string | null>(null);
  // Only the answer to the newest history or dialog request is applied.
  const historySeq = useRef(0);
  const dialogsSeq = useRef(0);
  const wasLinked = useRef(false);
  const started = useRef(false);

  const refreshStatus = useCallback(async () => {
    try {
      setStatus(await api.tgStatus());
    } catch {
      // no Telegram on this server, or no connection: the status stays
    } finally {
      setReady(true);
    }
  }, []);

  const refreshDialogs = useCallback(async () => {
    const seq = ++dialogsSeq.current;
    let list: TelegramDialogRecord[] = [];
    try {
      list = (await api.tgDialogs()).dialogs;
    } catch {
      // an empty list, nothing reported
    }
    if (seq === dialogsSeq.current) setDialogs(list);
  }, []);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void refreshStatus();
  }, [refreshStatus]);

  useEffect(() => {
    if (status.linked && !wasLinked.current) void refreshDialogs();
    wasLinked.current = status.linked;
  }, [status.linked, refreshDialogs]);

  const setActiveId = useCallback((id: string | null) => {
    if (id === activeRef.current) return;
    activeRef.current = id;
    const seq = ++historySeq.current;
    setActiveIdState(id);
    setMessages([]);
    if (id === null) {
      setLoading(false);
      return;
    }
    setLoading(true);
    setDialogs((list) => dialogsWithoutUnread(list, id));
    api.tgMarkRead(id).catch(ignore);
    api.tgHistory(id).then(
      (answer) => {
        if (seq !== historySeq.current) return;
        // pushes and sends that came in while the history loaded stay after it
        setMessages((arrived) => mergeHistory(answer.messages, arrived, TELEGRAM_CHAT));
        setLoading(false);
      },
      () => {
        if (seq === historySeq.current) setLoading(false);
      },
    );
  }, []);

  useEffect(
    () =>
      realtime.on((event) => {
        const open = activeRef.current;
        if (event.type === "tg_message") {
          const added = event.message;
          const isOpen = open !== null && sameChat(added.chat_id, open);
          if (isOpen) {
            setMessages((list) => appendMessage(list, added, TELEGRAM_CHAT));
            api.tgMarkRead(open).catch(ignore);
          }
          setDialogs((list) => dialogsAfterMessage(list, added, isOpen));
        } else if (event.type === "tg_edited" && open !== null && sameChat(event.message.chat_id, open)) {
          // an edit counts only in its own chat, and only for a message loaded there
          const edited = event.message;
          setMessages((list) => applyEdit(list, edited));
        }
      }),
    [],
  );

  // `to` binds a send to the chat where it began (an upload that ends after a switch); it is
  // sent there and not shown in the chat that is open now, whose list it does not belong to.
  const send = useCallback(async (text: string, attachment?: AttachmentRecord | null, retryId?: string, to?: string) => {
    const chatId = to ?? activeRef.current;
    if (chatId === null) return;
    const kind = attachment ? attachmentKind(attachment) : "text";
    if (chatId !== activeRef.current) {
      await api.tgSend(chatId, text, attachment?.id, kind);
      return;
    }
    const id = crypto.randomUUID();
    const optimistic: TelegramMessageRecord = {
      id,
      client_id: id,
      chat_id: chatId,
      sender_id: "me",
      sender_name: "",
      sender_avatar_id: null,
      recipient_id: null,
      body: text,
      kind,
      created_at: new Date().toISOString(),
      read_at: null,
      deleted: false,
      outgoing: true,
      attachment: attachment ?? null,
      pending: true,
    };
    setMessages((list) => [...(retryId === undefined ? list : removeMessage(list, retryId)), optimistic]);
    try {
      const answer = await api.tgSend(chatId, text, attachment?.id, kind);
      setMessages((list) => acknowledge(list, id, answer.message, TELEGRAM_CHAT));
    } catch (error) {
      setMessages((list) => markFailed(list, id));
      throw error;
    }
  }, []);

  const reportError = useRef(onError);
  reportError.current = onError;
  const sendShown = useCallback(
    (text: string, attachment?: AttachmentRecord | null, retryId?: string, to?: string) => {
      send(text, attachment ?? null, retryId, to).catch((error: unknown) =>
        reportError.current(error instanceof Error && error.message ? error.message : "Не удалось отправить в Telegram"),
      );
    },
    [send],
  );
  const close = useCallback(() => setActiveId(null), [setActiveId]);
  const openDialog = dialogs.find((dialog) => dialog.id === activeId);
  const conversation = openDialog ? dialogConversation(openDialog, { messages, loading, send: sendShown, close }) : null;

  const unlink = useCallback(async () => {
    await api.tgLogout();
    activeRef.current = null;
    historySeq.current += 1;
    dialogsSeq.current += 1;
    setActiveIdState(null);
    setMessages([]);
    setLoading(false);
    setDialogs([]);
    setStatus(DEFAULT_TG_STATUS);
  }, []);

  return {
    status,
    dialogs,
    activeId,
    messages,
    loading,
    conversation,
    ready,
    setActiveId,
    refreshStatus,
    refreshDialogs,
    send,
    unlink,
  };
}
