import { useEffect, useState, type KeyboardEvent, type PointerEvent } from "react";
import {
  SIDEBAR_DEFAULT,
  SIDEBAR_MAX,
  SIDEBAR_MIN,
  applySidebarWidth,
  clampSidebarWidth,
  getPrefs,
  setPref,
} from "../foundation/services/prefs";

const STEP = 8;
const BIG_STEP = 32;

const stored = () => clampSidebarWidth(getPrefs().sidebarWidth);
const show = (width: number) => document.documentElement.style.setProperty("--sidebar-w", width + "px");

/** The sidebar's width handle: drag, arrow keys and double click; stored once a change ends. */
export function SidebarResizer() {
  const [width, setWidth] = useState(stored);

  // A narrower window clamps the shown width; the stored choice returns when it grows.
  useEffect(() => {
    const onResize = () => {
      applySidebarWidth();
      setWidth(stored());
    };
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);

  const commit = (next: number) => {
    setWidth(next);
    setPref("sidebarWidth", next);
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const handle = event.currentTarget;
    const pointer = event.pointerId;
    const startWidth = stored();
    const startX = event.clientX;
    let last = startWidth;
    handle.setPointerCapture?.(pointer);
    const root = document.documentElement;
    root.classList.add("resizing");
    const move = (e: globalThis.PointerEvent) => {
      if (e.pointerId !== pointer) return;
      last = clampSidebarWidth(startWidth + e.clientX - startX);
      show(last);
    };
    const end = (e: globalThis.PointerEvent) => {
      if (e.pointerId !== pointer) return;
      handle.removeEventListener("pointermove", move);
      handle.removeEventListener("pointerup", end);
      handle.removeEventListener("pointercancel", end);
      root.classList.remove("resizing");
      commit(last);
    };
    handle.addEventListener("pointermove", move);
    handle.addEventListener("pointerup", end);
    handle.addEventListener("pointercancel", end);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.shiftKey ? BIG_STEP : STEP;
    const next =
      event.key === "ArrowLeft" ? width - step
      : event.key === "ArrowRight" ? width + step
      : event.key === "Home" ? SIDEBAR_DEFAULT
      : null;
    if (next === null) return;
    event.preventDefault();
    const clamped = clampSidebarWidth(next);
    show(clamped);
    commit(clamped);
  };

  const reset = () => {
    const clamped = clampSidebarWidth(SIDEBAR_DEFAULT);
    show(clamped);
    commit(clamped);
  };

  return (
    <div
      className="sidebar-resizer"
      role="separator"
      aria-orientation="vertical"
      aria-label="Ширина списка чатов"
      aria-valuenow={width}
      aria-valuemin={SIDEBAR_MIN}
      aria-valuemax={SIDEBAR_MAX}
      tabIndex={0}
      title="Потяните, чтобы изменить ширину. Двойной клик — сброс"
      onPointerDown={onPointerDown}
      onKeyDown={onKeyDown}
      onDoubleClick={reset}
    />
  );
}
