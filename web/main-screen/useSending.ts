import { useCallback, useEffect, useRef } from "react";
import { markFailed, removeMessage } from "../conversation/chatMessages";
import type { ChatMessage } from "../conversation/chatTypes";
import { failureText } from "../foundation/failureText";
import { api } from "../foundation/services/api";
import { getPrefs } from "../foundation/services/prefs";
import { realtime } from "../foundation/services/realtime";
import type { ToastKind } from "../foundation/widgets/Toasts";
import type { AttachmentRecord, MessageRecord } from "../foundation/types";
import type { AttachmentKind } from "../conversation/composer/uploadRoutine";
import { optimisticMessage } from "./messages";
import { uuid } from "./uuid";

/**
 * How long a sent message waits for its acknowledgement before it is shown
 * failed: far above a round trip on a slow link, short enough that the user is
 * not left looking at a spinner. A missing acknowledgement also means that the
 * socket carries nothing (half-open), so it is dropped and opened anew.
 */
export const ACK_TIMEOUT_MS = 20_000;
const ATTACHMENT_KINDS = new Set<string>(["image", "voice", "file"]);

interface SendingDeps {
  meId: string;
  activeId: () => string | null;
  messages: () => MessageRecord[];
  updateMessages: (change: (list: MessageRecord[]) => MessageRecord[]) => void;
  /** Changes the list of a chat whether or not it is open (a send's own chat). */
  updateChatOf: (peerId: string, change: (list: MessageRecord[]) => MessageRecord[]) => void;
  pushToast: (text: string, kind: ToastKind) => void;
}

/**
 * Sending over the socket with an optimistic entry that stays pending until its
 * acknowledgement replaces it; a socket that is not open fails it at once. The
 * entry is in its own chat, which need not be the open one.
 */
export function useSending({ meId, activeId, messages, updateMessages, updateChatOf, pushToast }: SendingDeps) {
  // The chat of each send not acknowledged yet, by client id, and its time-out
  // while it runs (a late acknowledgement still finds its chat).
  const awaiting = useRef(new Map<string, { to: string; timer?: ReturnType<typeof setTimeout> }>());
  // socket closes so far: a send's time-out drops the socket only when it is the one the send went over
  const closes = useRef(0);
  useEffect(() => {
    const sends = awaiting.current;
    const off = realtime.onStatus((open) => {
      if (!open) closes.current += 1;
    });
    return () => {
      off();
      sends.forEach((send) => clearTimeout(send.timer));
    };
  }, []);

  const awaitAck = useCallback(
    (id: string, to: string) => {
      // a retry under the same client id has its own time
      clearTimeout(awaiting.current.get(id)?.timer);
      const socket = closes.current;
      const send: { to: string; timer?: ReturnType<typeof setTimeout> } = { to };
      send.timer = setTimeout(() => {
        send.timer = undefined;
        updateChatOf(to, (list) => (list.some((m) => m.id === id && m.pending) ? markFailed(list, id) : list));
        if (closes.current === socket) realtime.reconnect();
      }, ACK_TIMEOUT_MS);
      awaiting.current.set(id, send);
    },
    [updateChatOf],
  );

  /** The server stored the send under `clientId`: its time-out is over. Answers the chat it went to, when it is known. */
  const acknowledged = useCallback((clientId: string): string | undefined => {
    const send = awaiting.current.get(clientId);
    clearTimeout(send?.timer);
    awaiting.current.delete(clientId);
    return send?.to;
  }, []);

  /** `clientId`: a retry goes under the client id it was first sent with, so a server that stored it knows it again. */
  const send = useCallback(
    (to: string | null, body: string, kind: string, attachment: AttachmentRecord | null, failText: string, clientId?: string) => {
      if (to === null) return;
      const id = clientId ?? uuid();
      // An upload that ends after a switch of chats still goes where it started;
      // the open chat's list does not show it.
      updateChatOf(to, (list) => [...list, optimisticMessage(id, meId, to, body, kind, attachment)]);
      const sent = attachment
        ? realtime.send({ type: "message", to, body: "", kind: kind as AttachmentKind, attachment_id: attachment.id, client_id: id })
        : realtime.send({ type: "message", to, body, kind: "text", client_id: id });
      if (!sent) {
        updateChatOf(to, (list) => markFailed(list, id));
        pushToast(failText, "error");
      } else awaitAck(id, to);
    },
    [meId, updateChatOf, pushToast, awaitAck],
  );

  const sendText = useCallback(
    (text: string, clientId?: string) => send(activeId(), text, "text", null, "Нет связи — сообщение не отправлено", clientId),
    [send, activeId],
  );

  /** Sends to `to`, the chat open when the upload started; the open chat by default. */
  const sendAttachment = useCallback(
    (attachment: AttachmentRecord, kind: AttachmentKind, to: string | null = activeId(), clientId?: string) =>
      send(to, "", kind, attachment, "Нет связи — файл не отправлен", clientId),
    [send, activeId],
  );

  const retrySend = useCallback(
    (message: ChatMessage) => {
      updateMessages((list) => removeMessage(list, message.id));
      const clientId = message.client_id ?? message.id;
      if (message.kind === "text") sendText(message.body, clientId);
      else if (ATTACHMENT_KINDS.has(message.kind) && message.attachment)
        sendAttachment(message.attachment, message.kind as AttachmentKind, activeId(), clientId);
    },
    [updateMessages, sendText, sendAttachment, activeId],
  );

  const requestDelete = useCallback(
    (id: string) => {
      const entry = messages().find((m) => m.id === id);
      // a failed entry never reached the server; a pending one may still arrive there
      if (entry?.failed) return updateMessages((list) => removeMessage(list, id));
      if (entry?.pending) return;
      api.deleteMessage(id).catch((error: unknown) => pushToast(failureText(error, "Не удалось удалить"), "error"));
    },
    [messages, updateMessages, pushToast],
  );

  const sendTyping = useCallback(() => {
    const to = activeId();
    if (to !== null && getPrefs().showTyping) realtime.send({ type: "typing", to });
  }, [activeId]);

  return { sendText, sendAttachment, retrySend, requestDelete, sendTyping, acknowledged };
}
