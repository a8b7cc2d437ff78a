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

  useEffect(() => {
    const root = document.documentElement;
    root.classList.add("has-titlebar");
    return () => root.classList.remove("has-titlebar");
  }, []);

  // Follows the real state, also after a double click on the bar or a system change.
  useEffect(() => {
    let mounted = true;
    let stop: (() => void) | null = null;
    const refresh = () => {
      isWindowMaximized().then(
        (value) => mounted && setMaximized(value),
        () => {}, // keep the last known state
      );
    };
    refresh();
    onWindowResized(refresh).then(
      (unlisten) => {
        // Unmounted before the subscription was confirmed: end it now.
        if (mounted) stop = unlisten;
        else unlisten();
      },
      () => {},
    );
    return () => {
      mounted = false;
      stop?.();
    };
  }, []);

  const maxTitle = maximized ? "Восстановить" : "Развернуть";
  return (
    <div className="titlebar" data-weft-drag-region="">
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
