import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { CallScreen } from "../calls/CallScreen";
import { useCall } from "../calls/useCall";
import { ChatView } from "../conversation/ChatView";
import { ContextMenu } from "../conversation/menu/ContextMenu";
import type { MainScreenProps } from "../foundation/screens/App";
import { inShellAnyPlatform, onTrayOpenSettings } from "../foundation/services/shell";
import type { Source } from "../foundation/widgets/SourceTabs";
import { Toasts } from "../foundation/widgets/Toasts";
import { useNarrow } from "../foundation/widgets/useNarrow";
import { SettingsDialog } from "../settings/SettingsDialog";
import { TelegramSidebar } from "../telegram/TelegramSidebar";
import { useTelegram } from "../telegram/useTelegram";
import { friendConversation } from "./friendConversation";
import { FriendsSidebar } from "./FriendsSidebar";
import { Lightbox } from "./Lightbox";
import { ProfileModal } from "./ProfileModal";
import type { KeyAction } from "./shortcuts";
import { useCaretRequests } from "./useCaretRequests";
import { useDropGuard } from "./useDropGuard";
import { useMainState } from "./useMainState";
import { useSidebarWidth } from "./useSidebarWidth";
import { useWindowKeys } from "./useWindowKeys";
import { ErrorBoundary, SCREEN_FAULT } from "../foundation/widgets/ErrorBoundary";
import "./main-screen.css";

const ignore = () => {};

/** The signed-in window: the sidebar beside the conversation, with the call, dialogs and overlays above. */
export function MainScreen({ me, onMe, onLogout }: MainScreenProps) {
  const [source, setSource] = useState<Source>("merovin");
  // A chat under an overlay is not on screen: what arrives meanwhile is seen when it closes.
  const [covered, setCovered] = useState(false);
  const caret = useCaretRequests(source);
  const { ask: askCaret, askForOwn: askCaretForOwn } = caret;
  const main = useMainState(me, source === "merovin" && !covered, askCaretForOwn);
  const { friends, chat, setActiveId, pushToast } = main;
  const call = useCall(main.lookupFriend);
  const showError = useCallback((text: string) => pushToast(text, "error"), [pushToast]);
  const tg = useTelegram(showError, source === "telegram" && !covered);
  const narrow = useNarrow();
  const sidebarWidth = useSidebarWidth();
  const searchRef = useRef<HTMLInputElement>(null);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [profileId, setProfileId] = useState<string | null>(null);
  const [lightboxUrl, setLightboxUrl] = useState<string | null>(null);

  const activeFriend = friends.find((f) => f.id === chat.activeId) ?? null;
  const profileFriend = friends.find((f) => f.id === profileId) ?? null;
  const callIdle = call.phase === "idle";
  const dialogOpen = settingsOpen || profileFriend !== null || lightboxUrl !== null;
  const overlayOpen = dialogOpen || !callIdle;
  // before the frame is drawn, so that nothing arrives between the overlay and this
  useLayoutEffect(() => setCovered(overlayOpen), [overlayOpen]);
  const telegram = source === "telegram";
  const chatShown = telegram ? tg.activeId !== null : chat.activeId !== null;
  const telegramUnread = tg.dialogs.reduce((sum, d) => sum + d.unread, 0);
  const ownUnread = friends.reduce((sum, f) => sum + f.unread, 0);
  const conversation = telegram
    ? tg.conversation
    : activeFriend &&
      friendConversation(activeFriend, {
        meId: me.id,
        messages: chat.messages,
        loading: chat.loading,
        failed: chat.failed,
        retryHistory: main.retryHistory,
        typing: main.typingIds.has(activeFriend.id),
        sendText: main.sendText,
        sendAttachment: main.sendAttachment,
        retrySend: main.retrySend,
        requestDelete: main.requestDelete,
        sendTyping: main.sendTyping,
        startCall: call.startCall,
        openProfile: setProfileId,
        close: () => setActiveId(null),
      });

  const openOwnChat = useCallback(
    (id: string) => {
      setActiveId(id);
      askCaretForOwn();
    },
    [setActiveId, askCaretForOwn],
  );
  const tgSelect = tg.setActiveId;
  const openTelegramChat = useCallback(
    (id: string) => {
      tgSelect(id);
      askCaret();
    },
    [tgSelect, askCaret],
  );

  const openSettings = useCallback(() => setSettingsOpen(true), []);
  // The tray menu's "Настройки": the shell shows the window, this opens the dialog.
  useEffect(() => onTrayOpenSettings(openSettings), [openSettings]);

  const runKey = useCallback(
    (action: KeyAction) => {
      switch (action.kind) {
        case "search":
          searchRef.current?.focus();
          searchRef.current?.select();
          break;
        case "settings":
          setSettingsOpen(true);
          break;
        case "select":
          openOwnChat(action.id);
          break;
        case "close-lightbox":
          setLightboxUrl(null);
          break;
        case "close-chat":
          setActiveId(null);
          break;
      }
    },
    [setActiveId, openOwnChat],
  );
  useWindowKeys(
    { friends, activeId: chat.activeId, lightboxOpen: lightboxUrl !== null, dialogOpen, overlayOpen, narrow, inShell: inShellAnyPlatform },
    runKey,
  );
  useDropGuard();

  return (
    <div className="app" data-view={narrow && chatShown ? "chat" : "list"}>
      <ErrorBoundary notice={SCREEN_FAULT} className="sidebar" retry resetKey={source}>
      {telegram ? (
        <TelegramSidebar
          status={tg.status}
          ready={tg.ready}
          dialogs={tg.dialogs}
          dialogsFailed={tg.dialogsFailed}
          onRetryDialogs={() => void tg.refreshDialogs()}
          activeId={tg.activeId}
          merovinUnread={ownUnread}
          onSelect={openTelegramChat}
          onSource={setSource}
          onLinked={() => {
            void tg.refreshStatus();
            void tg.refreshDialogs();
          }}
          onUnlink={tg.unlink}
          onNotice={main.onNotice}
        />
      ) : (
        <FriendsSidebar
          me={me}
          friends={friends}
          activeId={chat.activeId}
          connected={main.connected}
          typingIds={main.typingIds}
          searchRef={searchRef}
          onSelect={openOwnChat}
          onAddFriend={main.onAddFriend}
          onAccept={main.onAccept}
          onDecline={main.onDecline}
          onOpenSettings={openSettings}
          onLogout={onLogout}
          onNotice={main.onNotice}
          telegramUnread={telegramUnread}
          onSource={setSource}
          width={sidebarWidth}
          friendsFailed={main.friendsFailed}
          onRetryFriends={main.reloadFriends}
        />
      )}
      </ErrorBoundary>
      <ErrorBoundary notice={SCREEN_FAULT} className="chat" retry resetKey={conversation?.id ?? null}>
        <ChatView me={me} conversation={conversation} onError={showError} onOpenImage={setLightboxUrl} callBusy={!callIdle} caretRequest={caret.request} />
      </ErrorBoundary>
      <CallScreen call={call} me={me} />
      <ContextMenu
        onDeleteMessage={conversation?.delete}
        onOpenImage={setLightboxUrl}
        onOpenProfile={setProfileId}
      />
      {lightboxUrl !== null && <Lightbox url={lightboxUrl} onClose={() => setLightboxUrl(null)} />}
      {settingsOpen && (
        <SettingsDialog
          me={me}
          onMe={onMe}
          onClose={() => setSettingsOpen(false)}
          onLogout={onLogout}
          onNotice={main.onNotice}
          tgStatus={tg.status}
          tgChats={tg.dialogs.length}
          onTgLinked={() => void tg.refreshStatus()}
          onTgUnlink={tg.unlink}
        />
      )}
      {profileFriend && (
        <ProfileModal
          friend={profileFriend}
          onClose={() => setProfileId(null)}
          onCall={(video) => call.startCall(profileFriend, video)}
          onRemove={() => void main.onDecline(profileFriend.id).catch(ignore)}
        />
      )}
      <Toasts toasts={main.toasts} onDismiss={main.dismissToast} />
    </div>
  );
}
