import { useState } from "react";
import { blobCacheSize } from "../foundation/services/files";
import { Modal } from "../foundation/widgets/Modal";
import { usePrefs } from "../foundation/services/prefs";
import { DEFAULT_SERVER_URL, serverUrl, setServerUrl } from "../foundation/services/server";
import { inShell } from "../foundation/services/shell";
import { leaveSignInNotice } from "../foundation/services/signInNotice";
import type { TelegramStatusRecord, UserRecord } from "../foundation/types";
import { AboutSection } from "./AboutSection";
import { AccountSection } from "./AccountSection";
import { AppearanceSection } from "./AppearanceSection";
import { CallsSection } from "./CallsSection";
import { ChatSection } from "./ChatSection";
import { DeveloperSection } from "./DeveloperSection";
import type { Notice } from "./notice";
import { NotificationsSection } from "./NotificationsSection";
import { PrivacySection } from "./PrivacySection";
import { ProfileSection } from "./ProfileSection";
import { navGroups, sectionById, type SectionId } from "./settingsSections";
import { ShortcutsSection } from "./ShortcutsSection";
import { SoundSection } from "./SoundSection";
import { StartupSection } from "./StartupSection";
import { StorageSection } from "./StorageSection";
import { TelegramSection } from "./TelegramSection";
import { useAutostart } from "./useAutostart";
import { useLatency } from "./useLatency";
import { useMediaDevices } from "./useMediaDevices";
import { useNotifyPermission } from "./useNotifyPermission";
import { usePasswordChange } from "./usePasswordChange";
import { useProfileEditor } from "./useProfileEditor";

export interface SettingsScreenProps {
  me: UserRecord;
  onMe: (user: UserRecord) => void;
  onClose: () => void;
  onLogout: () => void;
  onNotice: Notice;
  tgStatus: TelegramStatusRecord;
  tgChats: number;
  onTgLinked: () => void;
  onTgUnlink: () => Promise<unknown>;
}

const stripSlashes = (text: string) => text.replace(/\/+$/, "");

/** Clears every key of the client on this device and starts the page afresh. */
function wipeLocalData(): void {
  try {
    localStorage.clear();
  } catch {
    // storage switched off: nothing of ours is kept there
  }
  location.reload();
}

/**
 * The settings dialog. All its state lives here, so drafts survive a switch of
 * section and are dropped when the dialog closes.
 */
export function SettingsScreen(props: SettingsScreenProps) {
  const { me, onMe, onClose, onLogout, onNotice } = props;
  usePrefs(); // every preference change, from anywhere, redraws the dialog
  const [section, setSection] = useState<SectionId>("profile");
  const [serverDraft, setServerDraft] = useState(serverUrl);
  const [cacheCount, setCacheCount] = useState(blobCacheSize);
  const editor = useProfileEditor(me, onMe, onNotice);
  const password = usePasswordChange();
  const latency = useLatency(onNotice);
  const notify = useNotifyPermission(onNotice);
  const autostart = useAutostart(onNotice);
  const devices = useMediaDevices();

  const applyServer = () => {
    const wanted = stripSlashes(serverDraft) || DEFAULT_SERVER_URL;
    if (wanted === serverUrl()) {
      setServerUrl(serverDraft);
      onNotice("Адрес сохранён");
      return;
    }
    // The token must never reach another server: a real change signs out
    // first, and the sign-in screen that follows says what was done.
    leaveSignInNotice("Адрес сохранён — войдите на новом сервере");
    onLogout();
    setServerUrl(serverDraft);
  };

  const pane = (id: SectionId) => {
    switch (id) {
      case "profile":
        return <ProfileSection me={me} editor={editor} />;
      case "account":
        return <AccountSection me={me} password={password} onLogout={onLogout} />;
      case "telegram":
        return (
          <TelegramSection
            tgStatus={props.tgStatus}
            tgChats={props.tgChats}
            onTgLinked={props.onTgLinked}
            onTgUnlink={props.onTgUnlink}
            onNotice={onNotice}
          />
        );
      case "privacy":
        return <PrivacySection />;
      case "notifications":
        return <NotificationsSection {...notify} />;
      case "appearance":
        return <AppearanceSection />;
      case "chat":
        return <ChatSection />;
      case "sound":
        return <SoundSection onNotice={onNotice} />;
      case "calls":
        return <CallsSection devices={devices} />;
      case "startup":
        return <StartupSection {...autostart} />;
      case "storage":
        return <StorageSection cacheCount={cacheCount} setCacheCount={setCacheCount} onNotice={onNotice} />;
      case "shortcuts":
        return <ShortcutsSection />;
      case "developer":
        return (
          <DeveloperSection
            me={me}
            serverDraft={serverDraft}
            setServerDraft={setServerDraft}
            applyServer={applyServer}
            {...latency}
            wipeLocalData={wipeLocalData}
          />
        );
      case "about":
        return <AboutSection me={me} />;
    }
  };

  const shown = sectionById(section);
  return (
    <Modal title="Настройки" onClose={onClose} bare>
      <div className="settings">
        <nav className="settings-nav">
          {navGroups(inShell).map((group) => (
            <div className="settings-nav-group" key={group.title}>
              <div className="nav-group-title">{group.title}</div>
              {group.sections.map(({ id, label, Icon }) => (
                <button
                  key={id}
                  type="button"
                  className={id === section ? "on" : undefined}
                  aria-current={id === section ? "page" : undefined}
                  onClick={() => setSection(id)}
                >
                  <Icon size={16} />
                  <span>{label}</span>
                </button>
              ))}
            </div>
          ))}
        </nav>
        <div className="settings-pane" key={section}>
          <header className="pane-head">
            <h2>{shown.title}</h2>
            <p>{shown.hint}</p>
          </header>
          {pane(section)}
        </div>
      </div>
    </Modal>
  );
}
