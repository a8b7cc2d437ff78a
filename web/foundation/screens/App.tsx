import { useCallback, useEffect, useRef, useState, type ComponentType } from "react";
import { flushSync } from "react-dom";
import { api } from "../services/api";
import { AuthScreen } from "./AuthScreen";
import { BootScreen } from "./BootScreen";
import { clearBlobCache } from "../services/files";
import { applyPrefs, getPrefs, usePrefs } from "../services/prefs";
import { realtime } from "../services/realtime";
import { getToken, setToken } from "../services/server";
import { inShell, launchedAtLogin, setCloseToTray, showMainWindow } from "../services/shell";
import { stopAllSounds } from "../services/sounds";
import { TitleBar } from "./TitleBar";
import { ErrorBoundary, SCREEN_FAULT } from "../widgets/ErrorBoundary";
import type { UserRecord } from "../types";

export interface MainScreenProps {
  me: UserRecord;
  onMe: (user: UserRecord) => void;
  onLogout: () => void;
}

/** The signed-in screen's place; it stays empty until the main screen is given. */
const NoMainScreen: ComponentType<MainScreenProps> = () => null;

export interface AppProps {
  MainScreen?: ComponentType<MainScreenProps>;
}

/** The root view: boots the client and shows the boot, sign-in or main screen below the title bar. */
export function App({ MainScreen = NoMainScreen }: AppProps) {
  const [me, setMe] = useState<UserRecord | null>(null);
  const [booting, setBooting] = useState(true);
  const { closeToTray } = usePrefs();
  // Strict mode runs mount effects twice; these once-per-page steps must not repeat.
  const started = useRef(false);
  const sentCloseToTray = useRef<boolean | null>(null);

  useEffect(() => {
    applyPrefs();
  }, []);

  useEffect(() => {
    if (sentCloseToTray.current === closeToTray) return;
    sentCloseToTray.current = closeToTray;
    setCloseToTray(closeToTray);
  }, [closeToTray]);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (inShell) {
      // A start at log-on with startHidden on stays in the tray.
      launchedAtLogin().then((atLogin) => {
        if (!atLogin || !getPrefs().startHidden) showMainWindow();
      });
    }
    const token = getToken();
    if (!token) {
      setBooting(false);
      return;
    }
    api.me().then(
      (user) => {
        setMe(user);
        realtime.connect(token);
        setBooting(false);
      },
      () => {
        // Any failure, unreachable server included, drops the token without a word.
        setToken(null);
        setBooting(false);
      },
    );
  }, []);

  const onAuth = useCallback((user: UserRecord, token: string) => {
    setToken(token);
    setMe(user);
    realtime.connect(token);
  }, []);

  const onLogout = useCallback(() => {
    // The main screen goes first: leaving ends a call under way, and that end
    // must still reach the peer over the open socket.
    flushSync(() => setMe(null));
    realtime.disconnect();
    stopAllSounds();
    clearBlobCache();
    setToken(null);
  }, []);

  return (
    <>
      <TitleBar />
      <ErrorBoundary notice={SCREEN_FAULT} retry resetKey={booting ? "boot" : me ? "main" : "auth"}>
        {booting ? (
          <BootScreen />
        ) : me ? (
          <MainScreen me={me} onMe={setMe} onLogout={onLogout} />
        ) : (
          <AuthScreen onAuth={onAuth} />
        )}
      </ErrorBoundary>
    </>
  );
}
