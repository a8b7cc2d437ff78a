import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../foundation/services/api";
import { getPrefs } from "../foundation/services/prefs";
import { readReports } from "../foundation/services/readReports";
import { realtime } from "../foundation/services/realtime";
import { onUserBack, userPresent } from "../foundation/services/windowPresence";
import { acknowledge } from "../conversation/chatMessages";
import type { FriendRecord, MessageRecord, UserRecord } from "../foundation/types";
import { alertIncoming } from "./alerts";
import { dispatchRealtime } from "./dispatch";
import { FRIEND_CHAT } from "./messages";
import { bumpUnread, clearUnread, withArrivals } from "./friends";
import { useFriendChat } from "./useFriendChat";
import { useSending } from "./useSending";
import { useToasts } from "./useToasts";
import { useTypingMarks } from "./useTypingMarks";

/**
 * The main screen's state: friends, the open chat, connection, typing marks,
 * toasts, and the realtime handler that keeps them current. `ownShown`: the own
 * chats are on screen (their source shown, not the Telegram chats, and no
 * overlay over them). `onNoticeOpened`: a click on a notification opened its chat.
 */
export function useMainState(me: UserRecord, ownShown: boolean, onNoticeOpened?: () => void) {
  const [friends, setFriends] = useState<FriendRecord[]>([]);
  const friendsRef = useRef(friends);
  friendsRef.current = friends;
  const [connected, setConnected] = useState(false);
  const [friendsFailed, setFriendsFailed] = useState(false);
  const { typingIds, markTyping, clearTyping } = useTypingMarks();
  const { toasts, pushToast, dismissToast } = useToasts();
  const ownShownRef = useRef(ownShown);
  ownShownRef.current = ownShown;
  const noticeOpened = useRef(onNoticeOpened);
  noticeOpened.current = onNoticeOpened;

  const updateFriends = useCallback((change: (list: FriendRecord[]) => FriendRecord[]) => {
    setFriends((list) => {
      const next = change(list);
      friendsRef.current = next;
      return next;
    });
  }, []);

  const [reportRead] = useState(() => readReports((peerId) => api.markRead(peerId)));
  const markSeen = useCallback(
    (peerId: string, afterTask = false) => {
      updateFriends((list) => clearUnread(list, peerId));
      if (getPrefs().sendReadReceipts) reportRead(peerId, afterTask);
    },
    [updateFriends, reportRead],
  );

  // Seen is only what is on screen: the own chats showing, this chat open, the window shown and focused.
  const activeIdRef = useRef<() => string | null>(() => null);
  const onScreen = useCallback((peerId: string) => ownShownRef.current && peerId === activeIdRef.current() && userPresent(), []);

  /** The open chat on screen drops what it still counts (arrived out of sight, or in a friends list), reporting it read. */
  const seeOpenChat = useCallback(
    (list: FriendRecord[] = friendsRef.current) => {
      const peer = activeIdRef.current();
      if (peer === null || !onScreen(peer)) return;
      if (list.some((f) => f.id === peer && f.unread > 0)) markSeen(peer);
    },
    [onScreen, markSeen],
  );

  // The messages counted as unread so far, by friend, for the friends answers to tell which came after them.
  const counted = useRef(new Map<string, number>());
  const countUnread = useCallback(
    (peerId: string) => {
      counted.current.set(peerId, (counted.current.get(peerId) ?? 0) + 1);
      updateFriends((list) => bumpUnread(list, peerId));
    },
    [updateFriends],
  );

  const reloadFriends = useCallback(() => {
    const load = (settle: boolean): Promise<void> => {
      const asked = new Map(counted.current);
      const cameSince = (id: string) => (counted.current.get(id) ?? 0) - (asked.get(id) ?? 0);
      return api.friends().then(
        (list) => {
          setFriendsFailed(false);
          updateFriends(() => withArrivals(list, cameSince));
          // what the chat on screen counts is its own: arrivals there are seen at once
          seeOpenChat(list);
          // whether the answer knew of what came meanwhile, one asked for after it tells
          if (settle && list.some((f) => cameSince(f.id) > 0)) void load(false);
        },
        () => setFriendsFailed(true),
      );
    };
    return load(true);
  }, [updateFriends, seeOpenChat]);

  const onOpened = useCallback(
    (peerId: string) => {
      if (onScreen(peerId)) markSeen(peerId);
    },
    [onScreen, markSeen],
  );
  const { chat, setActiveId, retryHistory, updateMessages, updateChatOf, appendArrived, activeId, messages, resync } =
    useFriendChat(onOpened);
  activeIdRef.current = activeId;

  const sending = useSending({ meId: me.id, activeId, messages, updateMessages, updateChatOf, pushToast });
  const { acknowledged: ackArrived } = sending;
  const acknowledged = useCallback(
    (clientId: string, stored: MessageRecord) => {
      const peer = ackArrived(clientId) ?? activeId();
      if (peer !== null) updateChatOf(peer, (list) => acknowledge(list, clientId, stored, FRIEND_CHAT));
    },
    [ackArrived, activeId, updateChatOf],
  );

  useEffect(() => {
    void reloadFriends();
    let wasOpen = false;
    const onStatus = (open: boolean) => {
      setConnected(open);
      // Nothing is pushed while the socket is down: fetch what it missed. The
      // friends answer counts what came for the chat on screen, which reports it read.
      if (open && wasOpen) {
        void reloadFriends();
        resync();
      }
      if (open) wasOpen = true;
    };
    const offStatus = realtime.onStatus(onStatus);
    // The socket is connected as soon as the user is known, and may be up before this runs.
    if (realtime.isOpen()) onStatus(true);
    const off = realtime.on((message) =>
      dispatchRealtime(message, {
        meId: me.id,
        activeId,
        updateMessages,
        appendArrived,
        acknowledged,
        updateFriends,
        countUnread,
        markTyping,
        clearTyping,
        onScreen,
        markSeen: (peerId) => markSeen(peerId, true),
        pushToast,
        reloadFriends,
        alertIncoming: (m, seen) =>
          alertIncoming(m, seen, {
            friends: friendsRef.current,
            onOpen: (id) => {
              setActiveId(id);
              noticeOpened.current?.();
            },
          }),
      }),
    );
    return () => {
      off();
      offStatus();
    };
    // Every dependency is stable: the handler is registered once per signed-in
    // user and reads the state of the moment through the refs.
  }, [me.id, activeId, updateMessages, appendArrived, acknowledged, updateFriends, countUnread, markTyping, clearTyping, onScreen, markSeen, pushToast, reloadFriends, setActiveId, resync]);

  // Back at the window, or the own chats showing again: what the open chat counts is seen now.
  useEffect(() => onUserBack(() => seeOpenChat()), [seeOpenChat]);
  useEffect(() => {
    if (ownShown) seeOpenChat();
  }, [ownShown, seeOpenChat]);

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
