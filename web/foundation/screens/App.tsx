import { useCallback, useEffect, useRef, useState, type ComponentType } from "react";
import { flushSync } from "react-dom";
import { api, refusesToken } from "../services/api";
import { AuthScreen } from "./AuthScreen";
import { BootScreen } from "./BootScreen";
import { clearBlobCache } from "../services/files";
import { applyPrefs, getPrefs, usePrefs } from "../services/prefs";
import { realtime, retryDelay } from "../services/realtime";
import { getToken, setToken } from "../services/server";
import { SESSION_ENDED, watchSession } from "../services/session";
import { leaveSignInNotice } from "../services/signInNotice";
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
  // The boot check got no answer (or a server error) and is tried again.
  const [waiting, setWaiting] = useState(false);
  const retryTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const bootGivenUp = useRef(false);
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
    // Only a refusal of the token signs out: at a start at log-on the network
    // often comes up after the program, and the token is still good then.
    let attempts = 0;
    const check = () => {
      retryTimer.current = null;
      api.me().then(
        (user) => {
          if (bootGivenUp.current) return;
          setWaiting(false);
          setMe(user);
          realtime.connect(token);
          setBooting(false);
        },
        (failure: unknown) => {
          if (bootGivenUp.current) return;
          if (refusesToken(failure)) {
            setToken(null);
            setWaiting(false);
            setBooting(false);
            return;
          }
          setWaiting(true);
          retryTimer.current = setTimeout(check, retryDelay(attempts++));
        },
      );
    };
    check();
  }, []);

  /** The way out of waiting for the server: the sign-in screen, without the old token. */
  const signInAgain = useCallback(() => {
    bootGivenUp.current = true;
    if (retryTimer.current !== null) clearTimeout(retryTimer.current);
    retryTimer.current = null;
    setToken(null);
    setWaiting(false);
    setBooting(false);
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

  // A session the server no longer knows ends with a word on the sign-in screen.
  const signedIn = me !== null;
  useEffect(() => {
    if (!signedIn) return;
    return watchSession(() => {
      leaveSignInNotice(SESSION_ENDED);
      onLogout();
    });
  }, [signedIn, onLogout]);

  return (
    <>
      <TitleBar />
      <ErrorBoundary notice={SCREEN_FAULT} retry resetKey={booting ? "boot" : me ? "main" : "auth"}>
        {booting ? (
          <BootScreen waiting={waiting} onSignInAgain={signInAgain} />
        ) : me ? (
          <MainScreen me={me} onMe={setMe} onLogout={onLogout} />
        ) : (
          <AuthScreen onAuth={onAuth} />
        )}
      </ErrorBoundary>
    </>
  );
}
