// The Telegram controller: the one owner of the bridge's state on the client
// (status, dialogs, the open chat's messages) and of every operation on it.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../foundation/services/api";
import { realtime, type RealtimeMessage } from "../foundation/services/realtime";
import type {
  AttachmentRecord,
  TelegramDialogRecord,
  TelegramMessageRecord,
  TelegramStatusRecord,
} from "../foundation/types";
import {
  acknowledgeMessage,
  applyEdit,
  attachmentKind,
  dialogsAfterMessage,
  dialogsWithoutUnread,
  mergeHistory,
  sameChat,
  upsertMessage,
} from "./updates";

export const DEFAULT_TG_STATUS: TelegramStatusRecord = { configured: true, linked: false, awaiting: "", account: null };

interface TelegramState {
  status: TelegramStatusRecord;
  dialogs: TelegramDialogRecord[];
  activeId: string | null;
  messages: TelegramMessageRecord[];
  loading: boolean;
  ready: boolean;
  setActiveId: (id: string | null) => void;
  refreshStatus: () => Promise<void>;
  refreshDialogs: () => Promise<void>;
  send: (text: string, attachment?: AttachmentRecord | null, retryId?: string, to?: string) => Promise<void>;
  unlink: () => Promise<void>;
}

const ignore = () => {};

function pushedMessage(event: RealtimeMessage, type: "tg_message" | "tg_edited"): TelegramMessageRecord | null {
  if (event.type !== type) return null;
  const message = (event as { message?: unknown }).message;
  if (message === null || typeof message !== "object") return null;
  const { id, chat_id } = message as Partial<TelegramMessageRecord>;
  const isId = (value: unknown) => typeof value === "string" || typeof value === "number";
  return isId(id) && isId(chat_id) ? (message as TelegramMessageRecord) : null;
}

export function useTelegram(): TelegramState {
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
        setMessages((arrived) => mergeHistory(answer.messages, arrived));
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
        const added = pushedMessage(event, "tg_message");
        if (added) {
          const isOpen = open !== null && sameChat(added.chat_id, open);
          if (isOpen) {
            setMessages((list) => upsertMessage(list, added));
            api.tgMarkRead(open).catch(ignore);
          }
          setDialogs((list) => dialogsAfterMessage(list, added, isOpen));
          return;
        }
        const edited = pushedMessage(event, "tg_edited");
        if (edited && open !== null && sameChat(edited.chat_id, open)) {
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
    setMessages((list) => [...(retryId === undefined ? list : list.filter((m) => m.id !== retryId)), optimistic]);
    try {
      const answer = await api.tgSend(chatId, text, attachment?.id, kind);
      setMessages((list) => acknowledgeMessage(list, { ...answer.message, client_id: id }));
    } catch (error) {
      setMessages((list) => list.map((m) => (m.id === id ? { ...m, pending: false, failed: true } : m)));
      throw error;
    }
  }, []);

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

  return { status, dialogs, activeId, messages, loading, ready, setActiveId, refreshStatus, refreshDialogs, send, unlink };
}
