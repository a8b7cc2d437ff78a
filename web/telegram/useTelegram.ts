// The Telegram controller: the one owner of the bridge's state on the client
// (status, dialogs, the open chat's messages) and of every operation on it.
import { useCallback, useEffect, useRef, useState } from "react";
import { acknowledge, applyEdit, appendMessage, markFailed, mergeHistory, removeMessage } from "../conversation/chatMessages";
import type { Conversation } from "../conversation/chatTypes";
import { failureText } from "../foundation/failureText";
import { api } from "../foundation/services/api";
import { readReports } from "../foundation/services/readReports";
import { realtime } from "../foundation/services/realtime";
import { onUserBack, userPresent } from "../foundation/services/windowPresence";
import type {
  AttachmentRecord,
  TelegramDialogRecord,
  TelegramMessageRecord,
  TelegramStatusRecord,
} from "../foundation/types";
import { dialogConversation } from "./dialogConversation";
import {
  attachmentKind,
  dialogsAfterMessage,
  dialogsWithoutUnread,
  resyncedHistory,
  sameChat,
  TELEGRAM_CHAT,
} from "./updates";

export const DEFAULT_TG_STATUS: TelegramStatusRecord = { configured: true, linked: false, awaiting: "", account: null };

interface TelegramState {
  status: TelegramStatusRecord;
  dialogs: TelegramDialogRecord[];
  /** The last load of the dialog list failed (the list keeps what it had). */
  dialogsFailed: boolean;
  activeId: string | null;
  messages: TelegramMessageRecord[];
  loading: boolean;
  /** The open chat's history could not be loaded. */
  historyFailed: boolean;
  /** The open dialog in the chat view; none while no dialog of the list is open. */
  conversation: Conversation | null;
  ready: boolean;
  /** Opens a dialog; the open one again only when its history failed (a click on its row tries again). */
  setActiveId: (id: string | null) => void;
  refreshStatus: () => Promise<void>;
  refreshDialogs: () => Promise<void>;
  send: (text: string, attachment?: AttachmentRecord | null, retryId?: string, to?: string) => Promise<void>;
  unlink: () => Promise<void>;
}

const ignore = () => {};

/** `onError` shows a send's failure to the user; `shown`: the Telegram chats are on screen (their source shown, no overlay over them). */
export function useTelegram(onError: (text: string) => void, shown: boolean): TelegramState {
  const [status, setStatus] = useState<TelegramStatusRecord>(DEFAULT_TG_STATUS);
  const [ready, setReady] = useState(false);
  const [dialogs, setDialogs] = useState<TelegramDialogRecord[]>([]);
  const [dialogsFailed, setDialogsFailed] = useState(false);
  const [activeId, setActiveIdState] = useState<string | null>(null);
  const [messages, setMessages] = useState<TelegramMessageRecord[]>([]);
  const [loading, setLoading] = useState(false);
  const [historyFailed, setHistoryFailed] = useState(false);
  // whether the open chat's history failed, for a click on its row that comes before the next render
  const historyFailedRef = useRef(false);
  const failHistory = useCallback((failed: boolean) => {
    historyFailedRef.current = failed;
    setHistoryFailed(failed);
  }, []);

  // The latest open chat for the realtime handler and for answers that arrive late.
  const activeRef = useRef<string | null>(null);
  // Only the answer to the newest history or dialog request is applied.
  const historySeq = useRef(0);
  const dialogsSeq = useRef(0);
  const wasLinked = useRef(false);
  const started = useRef(false);
  const shownRef = useRef(shown);
  shownRef.current = shown;
  const dialogsRef = useRef(dialogs);
  dialogsRef.current = dialogs;
  // the list as last drawn: what a catch-up's history was asked for over
  const messagesRef = useRef(messages);
  messagesRef.current = messages;

  // Seen is only what is on screen: the Telegram chats showing, this chat open, the window shown and focused.
  const onScreen = useCallback((chatId: string | number) => {
    const open = activeRef.current;
    return shownRef.current && open !== null && sameChat(chatId, open) && userPresent();
  }, []);
  const [reportRead] = useState(() => readReports((chatId) => api.tgMarkRead(chatId)));
  const markSeen = useCallback(
    (chatId: string) => {
      setDialogs((list) => dialogsWithoutUnread(list, chatId));
      reportRead(chatId);
    },
    [reportRead],
  );
  /** The open chat on screen drops what its dialog still counts (arrived out of sight, or in a dialog list). */
  const seeOpenChat = useCallback(
    (list: TelegramDialogRecord[] = dialogsRef.current) => {
      const open = activeRef.current;
      if (open === null || !onScreen(open)) return;
      if (list.some((dialog) => sameChat(dialog.id, open) && dialog.unread > 0)) markSeen(open);
    },
    [onScreen, markSeen],
  );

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
    let list: TelegramDialogRecord[];
    try {
      list = (await api.tgDialogs()).dialogs;
    } catch {
      // a list that did not come is not an empty one: what was listed stays
      if (seq === dialogsSeq.current) setDialogsFailed(true);
      return;
    }
    if (seq !== dialogsSeq.current) return;
    setDialogsFailed(false);
    setDialogs(list);
    seeOpenChat(list);
  }, [seeOpenChat]);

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
    const again = id === activeRef.current;
    if (again && !(id !== null && historyFailedRef.current)) return;
    activeRef.current = id;
    const seq = ++historySeq.current;
    failHistory(false);
    if (!again) {
      setActiveIdState(id);
      setMessages([]);
    }
    if (id === null) {
      setLoading(false);
      return;
    }
    setLoading(true);
    if (!again && onScreen(id)) markSeen(id);
    api.tgHistory(id).then(
      (answer) => {
        if (seq !== historySeq.current) return;
        // pushes and sends that came in while the history loaded stay after it
        setMessages((arrived) => mergeHistory(answer.messages, arrived, TELEGRAM_CHAT));
        setLoading(false);
      },
      () => {
        if (seq !== historySeq.current) return;
        setLoading(false);
        failHistory(true);
      },
    );
  }, [onScreen, markSeen, failHistory]);
  const retryHistory = useCallback(() => setActiveId(activeRef.current), [setActiveId]);

  // Back at the window, or the Telegram chats showing again: what the open chat counts is seen now.
  useEffect(() => onUserBack(() => seeOpenChat()), [seeOpenChat]);
  useEffect(() => {
    if (shown) seeOpenChat();
  }, [shown, seeOpenChat]);

  // Nothing is pushed while the socket is down: once it is back, the dialogs and the open chat come again.
  useEffect(() => {
    let wasOpen = realtime.isOpen();
    return realtime.onStatus((open) => {
      if (open && wasOpen && wasLinked.current) {
        void refreshDialogs();
        const chatId = activeRef.current;
        const seq = historySeq.current;
        const requested = messagesRef.current;
        if (chatId !== null)
          api.tgHistory(chatId).then((answer) => {
            if (seq !== historySeq.current) return;
            setMessages((local) => resyncedHistory(answer.messages, local, requested));
            failHistory(false);
          }, ignore);
      }
      if (open) wasOpen = true;
    });
  }, [refreshDialogs, failHistory]);

  useEffect(
    () =>
      realtime.on((event) => {
        const open = activeRef.current;
        if (event.type === "tg_message") {
          const added = event.message;
          const isOpen = open !== null && sameChat(added.chat_id, open);
          // the open chat out of sight counts the message until the user sees it
          const seen = isOpen && onScreen(open);
          if (isOpen) setMessages((list) => appendMessage(list, added, TELEGRAM_CHAT));
          if (seen) reportRead(open, true);
          setDialogs((list) => dialogsAfterMessage(list, added, seen));
        } else if (event.type === "tg_edited" && open !== null && sameChat(event.message.chat_id, open)) {
          // an edit counts only in its own chat, and only for a message loaded there
          const edited = event.message;
          setMessages((list) => applyEdit(list, edited));
        }
      }),
    [onScreen, reportRead],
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
        reportError.current(failureText(error, "Не удалось отправить в Telegram")),
      );
    },
    [send],
  );
  const close = useCallback(() => setActiveId(null), [setActiveId]);
  const openDialog = dialogs.find((dialog) => dialog.id === activeId);
  const conversation = openDialog ? dialogConversation(openDialog, { messages, loading, failed: historyFailed, retryHistory, send: sendShown, close }) : null;

  const unlink = useCallback(async () => {
    await api.tgLogout();
    activeRef.current = null;
    historySeq.current += 1;
    dialogsSeq.current += 1;
    setActiveIdState(null);
    setMessages([]);
    setLoading(false);
    failHistory(false);
    setDialogs([]);
    setDialogsFailed(false);
    setStatus(DEFAULT_TG_STATUS);
  }, [failHistory]);

  return {
    status,
    dialogs,
    dialogsFailed,
    activeId,
    messages,
    loading,
    historyFailed,
    conversation,
    ready,
    setActiveId,
    refreshStatus,
    refreshDialogs,
    send,
    unlink,
  };
}
