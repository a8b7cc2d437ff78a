import { useCallback, useRef, useState } from "react";
import { appendMessages, mergeHistory } from "../conversation/chatMessages";
import { api } from "../foundation/services/api";
import type { MessageRecord } from "../foundation/types";
import { FRIEND_CHAT, historyCovers, reconcileHistory } from "./messages";

const HISTORY_PAGE = 60;
/** The most messages one resync asks for (a server may cap its pages lower). */
const RESYNC_LIMIT = 480;

interface FriendChat {
  activeId: string | null;
  messages: MessageRecord[];
  loading: boolean;
  /** The history could not be loaded: the chat says so and offers to try again. */
  failed: boolean;
}

/** Own entries the server has not stored: a send pending or failed. */
const unstored = (list: MessageRecord[]) => list.filter((m) => m.pending || m.failed);

const CLOSED: FriendChat = { activeId: null, messages: [], loading: false, failed: false };

/**
 * The open chat with a friend and its messages. Opening sets the chat, `loading` and an
 * empty list in one step; the history answer is merged with what arrived while
 * it loaded, and an answer for an opening that is no longer current is dropped.
 */
export function useFriendChat(onOpened: (peerId: string) => void) {
  const [chat, setChatState] = useState<FriendChat>(CLOSED);
  // Messages that arrive between two renders join one change, which copies the
  // list once for all of them; any other change of the chat closes it, so that
  // what comes after that change is applied after it.
  const arrivals = useRef<{ messages: MessageRecord[]; closed: boolean } | null>(null);
  const setChat = useCallback((next: FriendChat | ((c: FriendChat) => FriendChat)) => {
    if (arrivals.current) arrivals.current.closed = true;
    setChatState(next);
  }, []);
  // read by the realtime and key handlers at the moment they run
  const current = useRef<FriendChat>(chat);
  current.current = chat;
  const opening = useRef(0);
  // What this server gives at most in one history answer is at least the
  // ordinary page, and at least the longest answer it gave.
  const mostRows = useRef(HISTORY_PAGE);
  const historyOf = useCallback(async (peerId: string, limit?: number) => {
    const answer = await api.history(peerId, limit);
    mostRows.current = Math.max(mostRows.current, answer.length);
    return answer;
  }, []);
  const opened = useRef(onOpened);
  opened.current = onOpened;
  // The own entries not stored yet (pending or failed) of chats that are not
  // open: those a chat had when it was left, and sends to a chat that was not
  // open (an upload that ended after a switch). They are listed when it opens.
  const elsewhere = useRef(new Map<string, MessageRecord[]>());

  /** Opens a chat; the open one again only when its history failed (a click on its row tries again). */
  const setActiveId = useCallback((id: string | null) => {
    const now = current.current;
    if (id === now.activeId && !(id !== null && now.failed && !now.loading)) return;
    const token = ++opening.current;
    // a retry of the open chat keeps what it shows; another chat starts with its own sends not stored yet
    const kept = id === null ? [] : id === now.activeId ? now.messages : unstored(elsewhere.current.get(id) ?? []);
    if (id !== now.activeId) {
      if (id !== null) elsewhere.current.delete(id);
      const left = unstored(now.messages);
      if (now.activeId !== null && left.length) elsewhere.current.set(now.activeId, left);
    }
    // the history answer is merged in front of them
    const next = id === null ? CLOSED : { activeId: id, messages: kept, loading: true, failed: false };
    current.current = next;
    setChat(next);
    if (id === null) return;
    opened.current(id);
    const settle = (history: MessageRecord[], failed: boolean) => {
      if (opening.current !== token) return;
      setChat((c) => {
        const merged = { ...c, messages: mergeHistory(history, c.messages, FRIEND_CHAT), loading: false, failed };
        current.current = merged;
        return merged;
      });
    };
    historyOf(id).then(
      (answer) => settle(answer, false),
      () => settle([], true),
    );
  }, [setChat, historyOf]);

  const retryHistory = useCallback(() => setActiveId(current.current.activeId), [setActiveId]);

  const updateMessages = useCallback((change: (list: MessageRecord[]) => MessageRecord[]) => {
    setChat((c) => {
      const messages = change(c.messages);
      if (messages === c.messages) return c;
      const next = { ...c, messages };
      current.current = next;
      return next;
    });
  }, [setChat]);

  /** A message the peer of the open chat sent, listed after what is listed unless it is there already. */
  const appendArrived = useCallback(
    (message: MessageRecord) => {
      const open = arrivals.current;
      if (open && !open.closed) {
        open.messages.push(message);
        return;
      }
      const batch = { messages: [message], closed: false };
      updateMessages((list) => {
        // applied: a message now would come too late for it
        batch.closed = true;
        return appendMessages(list, batch.messages, FRIEND_CHAT);
      });
      arrivals.current = batch;
    },
    [updateMessages],
  );

  /** After a reconnection: what the lost socket did not deliver, and what it never sent. */
  const resync = useCallback(() => {
    const { activeId: id, loading } = current.current;
    if (id === null || loading) return;
    const token = opening.current;
    const local = current.current.messages;
    const pending = local.filter((m) => m.pending);
    // The newest page may not reach back to what was pending (the peer wrote
    // many meanwhile): ask for more, up to a bound, until it does. A page
    // shorter than asked is the whole conversation only when it is also shorter
    // than what the server gives at most; a server that gave fewer than asked
    // gives no more for a larger ask.
    const fetch = async () => {
      for (let limit = HISTORY_PAGE; ; limit *= 2) {
        const answer = await historyOf(id, limit);
        const complete = answer.length < Math.min(limit, mostRows.current);
        const covered = pending.every((m) => historyCovers(answer, local, m, complete));
        if (covered || answer.length < limit || limit * 2 > RESYNC_LIMIT) return { answer, complete };
      }
    };
    fetch().then(({ answer, complete }) => {
      if (opening.current !== token) return;
      updateMessages((list) => reconcileHistory(answer, list, local, complete));
    }, () => {});
  }, [updateMessages, historyOf]);

  /** Changes the list of the chat with `peerId`, open or not: a send's entry is in its own chat whichever is open. */
  const updateChatOf = useCallback(
    (peerId: string, change: (list: MessageRecord[]) => MessageRecord[]) => {
      if (peerId === current.current.activeId) return updateMessages(change);
      const map = elsewhere.current;
      const next = change(map.get(peerId) ?? []);
      if (next.length) map.set(peerId, next);
      else map.delete(peerId);
    },
    [updateMessages],
  );

  const activeId = useCallback(() => current.current.activeId, []);
  const messages = useCallback(() => current.current.messages, []);

  return { chat, setActiveId, retryHistory, updateMessages, updateChatOf, appendArrived, activeId, messages, resync };
}
