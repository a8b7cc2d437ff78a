import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { api } from "../foundation/services/api";
import { getPrefs } from "../foundation/services/prefs";
import { realtime } from "../foundation/services/realtime";
import type { FriendRecord, UserRecord } from "../foundation/types";
import { alertIncoming } from "./alerts";
import { dispatchRealtime } from "./dispatch";
import { clearUnread } from "./friends";
import { useFriendChat } from "./useFriendChat";
import { useSending } from "./useSending";
import { useToasts } from "./useToasts";
import { useTypingMarks } from "./useTypingMarks";

const ignore = () => {};

/** The user is looking at the page: it is shown and has the input focus. */
const userPresent = () => !document.hidden && document.hasFocus();

/**
 * The main screen's state: friends, the open chat, connection, typing marks,
 * toasts, and the realtime handler that keeps them current.
 */
export function useMainState(me: UserRecord) {
  const [friends, setFriends] = useState<FriendRecord[]>([]);
  const friendsRef = useRef(friends);
  friendsRef.current = friends;
  const [connected, setConnected] = useState(false);
  const [friendsFailed, setFriendsFailed] = useState(false);
  const { typingIds, markTyping, clearTyping } = useTypingMarks();
  const { toasts, pushToast, dismissToast } = useToasts();
  // A chat whose read report waits until the user is back at the window.
  const unreported = useRef<string | null>(null);

  const updateFriends = useCallback((change: (list: FriendRecord[]) => FriendRecord[]) => {
    setFriends((list) => {
      const next = change(list);
      friendsRef.current = next;
      return next;
    });
  }, []);

  const reloadFriends = useCallback(
    () =>
      api.friends().then(
        (list) => {
          setFriendsFailed(false);
          updateFriends(() => list);
        },
        () => setFriendsFailed(true),
      ),
    [updateFriends],
  );

  /** `afterTask`: the request goes once the current task is done, so an arrived row is drawn first. */
  const reportRead = useCallback((peerId: string, afterTask = false) => {
    if (!getPrefs().sendReadReceipts) return;
    // A window hidden in the tray or in the background has not been read.
    if (!userPresent()) {
      unreported.current = peerId;
      return;
    }
    unreported.current = null;
    const report = () => void api.markRead(peerId).catch(ignore);
    if (afterTask) setTimeout(report, 0);
    else report();
  }, []);

  const onOpened = useCallback(
    (peerId: string) => {
      reportRead(peerId);
      updateFriends((list) => clearUnread(list, peerId));
    },
    [reportRead, updateFriends],
  );
  const { chat, setActiveId, retryHistory, updateMessages, activeId, messages, resync } = useFriendChat(onOpened);

  const sending = useSending({ meId: me.id, activeId, messages, updateMessages, pushToast });

  useEffect(() => {
    void reloadFriends();
    let wasOpen = false;
    const onStatus = (open: boolean) => {
      setConnected(open);
      // Nothing is pushed while the socket is down: fetch what it missed.
      if (open && wasOpen) {
        void reloadFriends();
        resync();
        const peer = activeId();
        if (peer !== null) reportRead(peer);
      }
      if (open) wasOpen = true;
    };
    const offStatus = realtime.onStatus(onStatus);
    // The socket is connected as soon as the user is known, and may be up before this runs.
    if (realtime.isOpen()) onStatus(true);
    const off = realtime.on((message) => {
      const dispatch = () =>
        dispatchRealtime(message, {
          meId: me.id,
          activeId,
          updateMessages,
          updateFriends,
          markTyping,
          clearTyping,
          reportRead: (peerId) => reportRead(peerId, true),
          pushToast,
          reloadFriends,
          alertIncoming: (m, open) =>
            alertIncoming(m, open, { friends: friendsRef.current, onOpen: (id) => setActiveId(id) }),
        });
      // A message is drawn within the task that brought it, not on the scheduler's later turn.
      if (message.type === "message") flushSync(dispatch);
      else dispatch();
    });
    return () => {
      off();
      offStatus();
    };
    // Every dependency is stable: the handler is registered once per signed-in
    // user and reads the state of the moment through the refs.
  }, [me.id, activeId, updateMessages, updateFriends, markTyping, clearTyping, reportRead, pushToast, reloadFriends, setActiveId, resync]);

  // Back at the window: report what arrived in the open chat meanwhile.
  useEffect(() => {
    const back = () => {
      const peer = unreported.current;
      if (peer !== null && peer === activeId() && userPresent()) reportRead(peer);
    };
    window.addEventListener("focus", back);
    document.addEventListener("visibilitychange", back);
    return () => {
      window.removeEventListener("focus", back);
      document.removeEventListener("visibilitychange", back);
    };
  }, [activeId, reportRead]);

  const onAddFriend = useCallback(
    async (username: string) => {
      await api.addFriend(username);
      await reloadFriends();
    },
    [reloadFriends],
  );
  const onAccept = useCallback(
    async (userId: string) => {
      await api.acceptFriend(userId);
      await reloadFriends();
    },
    [reloadFriends],
  );
  const onDecline = useCallback(
    async (userId: string) => {
      await api.declineFriend(userId);
      if (activeId() === userId) setActiveId(null);
      await reloadFriends();
    },
    [activeId, setActiveId, reloadFriends],
  );
  const onNotice = useCallback(
    (text: string, isError = false) => pushToast(text, isError ? "error" : "info"),
    [pushToast],
  );
  const lookupFriend = useCallback(
    (userId: string) => friendsRef.current.find((f) => f.id === userId),
    [],
  );

  return {
    friends,
    friendsFailed,
    reloadFriends,
    friendsRef,
    connected,
    typingIds,
    toasts,
    pushToast,
    dismissToast,
    chat,
    setActiveId,
    retryHistory,
    activeId,
    ...sending,
    onAddFriend,
    onAccept,
    onDecline,
    onNotice,
    lookupFriend,
  };
}
