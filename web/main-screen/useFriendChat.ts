import { useCallback, useRef, useState } from "react";
import { mergeHistory } from "../conversation/chatMessages";
import { api } from "../foundation/services/api";
import type { MessageRecord } from "../foundation/types";
import { FRIEND_CHAT, reconcileHistory } from "./messages";

interface FriendChat {
  activeId: string | null;
  messages: MessageRecord[];
  loading: boolean;
}

const CLOSED: FriendChat = { activeId: null, messages: [], loading: false };

/**
 * The open chat with a friend and its messages. Opening sets the chat, `loading` and an
 * empty list in one step; the history answer is merged with what arrived while
 * it loaded, and an answer for an opening that is no longer current is dropped.
 */
export function useFriendChat(onOpened: (peerId: string) => void) {
  const [chat, setChat] = useState<FriendChat>(CLOSED);
  // read by the realtime and key handlers at the moment they run
  const current = useRef<FriendChat>(chat);
  current.current = chat;
  const opening = useRef(0);
  const opened = useRef(onOpened);
  opened.current = onOpened;

  const setActiveId = useCallback((id: string | null) => {
    if (id === current.current.activeId) return;
    const token = ++opening.current;
    const next = id === null ? CLOSED : { activeId: id, messages: [], loading: true };
    current.current = next;
    setChat(next);
    if (id === null) return;
    opened.current(id);
    const settle = (history: MessageRecord[]) => {
      if (opening.current !== token) return;
      setChat((c) => {
        const merged = { ...c, messages: mergeHistory(history, c.messages, FRIEND_CHAT), loading: false };
        current.current = merged;
        return merged;
      });
    };
    api.history(id).then(
      (answer) => settle(Array.isArray(answer) ? answer : []),
      () => settle([]),
    );
  }, []);

  const updateMessages = useCallback((change: (list: MessageRecord[]) => MessageRecord[]) => {
    setChat((c) => {
      const messages = change(c.messages);
      if (messages === c.messages) return c;
      const next = { ...c, messages };
      current.current = next;
      return next;
    });
  }, []);

  /** After a reconnection: what the lost socket did not deliver, and what it never sent. */
  const resync = useCallback(() => {
    const { activeId: id, loading } = current.current;
    if (id === null || loading) return;
    const token = opening.current;
    const pendingBefore = new Set(current.current.messages.filter((m) => m.pending).map((m) => m.client_id ?? m.id));
    api.history(id).then((answer) => {
      if (opening.current !== token || !Array.isArray(answer)) return;
      setChat((c) => {
        const next = { ...c, messages: reconcileHistory(answer, c.messages, pendingBefore) };
        current.current = next;
        return next;
      });
    }, () => {});
  }, []);

  const activeId = useCallback(() => current.current.activeId, []);
  const messages = useCallback(() => current.current.messages, []);

  return { chat, setActiveId, updateMessages, activeId, messages, resync };
}
