import { useCallback, useRef, useState } from "react";
import type { MainScreenProps } from "../foundation/App";
import { inShellAnyPlatform } from "../foundation/shell";
import { SettingsScreen } from "../settings/SettingsScreen";
import { useTelegram } from "../telegram/useTelegram";
import { Toasts } from "../foundation/Toasts";
import { useNarrow } from "../foundation/useNarrow";
import { FriendsSidebar } from "./FriendsSidebar";
import { Lightbox } from "./Lightbox";
import { ProfileModal } from "./ProfileModal";
import type { KeyAction } from "./shortcuts";
import { useDropGuard } from "./useDropGuard";
import { useMainState } from "./useMainState";
import { useWindowKeys } from "./useWindowKeys";

/** The signed-in window: the sidebar beside the conversation, with the dialogs and overlays above. */
export function MainScreen({ me, onMe, onLogout }: MainScreenProps) {
  const main = useMainState(me);
  const tg = useTelegram();
  const { friends, chat, setActiveId } = main;
  const narrow = useNarrow();
  const searchRef = useRef<HTMLInputElement>(null);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [profileId, setProfileId] = useState<string | null>(null);
  const [lightboxUrl, setLightboxUrl] = useState<string | null>(null);

  const profileFriend = friends.find((f) => f.id === profileId) ?? null;
  const overlayOpen = settingsOpen || profileFriend !== null || lightboxUrl !== null;
  const chatShown = chat.activeId !== null;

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
          setActiveId(action.id);
          break;
        case "close-lightbox":
          setLightboxUrl(null);
          break;
        case "close-chat":
          setActiveId(null);
          break;
      }
    },
    [setActiveId],
  );
  useWindowKeys(
    { friends, activeId: chat.activeId, lightboxOpen: lightboxUrl !== null, overlayOpen, narrow, inShell: inShellAnyPlatform },
    runKey,
  );
  useDropGuard();

  return (
    <div className="app" data-view={narrow && chatShown ? "chat" : "list"}>
      <FriendsSidebar
        me={me}
        friends={friends}
        activeId={chat.activeId}
        connected={main.connected}
        typingIds={main.typingIds}
        searchRef={searchRef}
        onSelect={setActiveId}
        onAddFriend={main.onAddFriend}
        onAccept={main.onAccept}
        onDecline={main.onDecline}
        onOpenSettings={() => setSettingsOpen(true)}
        onLogout={onLogout}
        onNotice={main.onNotice}
        telegramUnread={tg.dialogs.reduce((sum, d) => sum + d.unread, 0)}
        onSource={() => {}}
      />
      {lightboxUrl !== null && <Lightbox url={lightboxUrl} onClose={() => setLightboxUrl(null)} />}
      {settingsOpen && (
        <SettingsScreen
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
          onCall={() => {}}
          onRemove={() => void main.onDecline(profileFriend.id).catch(() => {})}
        />
      )}
      <Toasts toasts={main.toasts} onDismiss={main.dismissToast} />
    </div>
  );
}
