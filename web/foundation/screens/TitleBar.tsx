import { useEffect, useState } from "react";
import {
  closeWindow,
  inShell,
  isWindowMaximized,
  minimizeWindow,
  onWindowResized,
  toggleMaximizeWindow,
} from "../services/shell";
import "./titlebar.css";

const glyph = { width: 10, height: 10, viewBox: "0 0 10 10", fill: "none", stroke: "currentColor", strokeWidth: 1 };

/** The shell window's own title bar; nothing outside the shell. */
export function TitleBar() {
  return inShell ? <ShellTitleBar /> : null;
}

function ShellTitleBar() {
  const [maximized, setMaximized] = useState(false);
  const [hoverStale, setHoverStale] = useState(false);

  useEffect(() => {
    const root = document.documentElement;
    root.classList.add("has-titlebar");
    return () => root.classList.remove("has-titlebar");
  }, []);

  // Follows the real state, also after a double click on the bar or a system change.
  useEffect(() => {
    let mounted = true;
    const refresh = () => {
      isWindowMaximized().then(
        (value) => mounted && setMaximized(value),
        () => {}, // keep the last known state
      );
    };
    refresh();
    const stop = onWindowResized(refresh);
    return () => {
      mounted = false;
      stop();
    };
  }, []);

  // A window hidden under the pointer (closed to the tray, minimised) comes back with the engine
  // still holding the hover of the button that hid it; its look waits for the pointer to move.
  useEffect(() => {
    const stale = () => setHoverStale(true);
    const onVisibility = () => document.hidden && stale();
    window.addEventListener("blur", stale);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.removeEventListener("blur", stale);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, []);

  const maxTitle = maximized ? "Восстановить" : "Развернуть";
  return (
    <div
      className={hoverStale ? "titlebar hover-stale" : "titlebar"}
      data-weft-drag-region=""
      onPointerMove={() => setHoverStale(false)}
    >
      <span className="titlebar-brand" aria-hidden="true">
        <i />
        Merovin
      </span>
      <button type="button" className="titlebar-btn" title="Свернуть" aria-label="Свернуть" onClick={minimizeWindow}>
        <svg {...glyph} aria-hidden="true">
          <path d="M0 5.5h10" />
        </svg>
      </button>
      <button type="button" className="titlebar-btn" title={maxTitle} aria-label={maxTitle} onClick={toggleMaximizeWindow}>
        <svg {...glyph} aria-hidden="true">
          {maximized ? (
            <>
              <rect x=".5" y="2.5" width="7" height="7" />
              <path d="M2.5 2.5v-2h7v7h-2" />
            </>
          ) : (
            <rect x=".5" y=".5" width="9" height="9" />
          )}
        </svg>
      </button>
      <button type="button" className="titlebar-btn close" title="Закрыть" aria-label="Закрыть" onClick={closeWindow}>
        <svg {...glyph} aria-hidden="true">
          <path d="M0 0l10 10M10 0 0 10" />
        </svg>
      </button>
    </div>
  );
}
