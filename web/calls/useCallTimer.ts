import { useEffect, useState } from "react";

const TIMER_TICK_MS = 500;

const twoDigits = (n: number) => String(n).padStart(2, "0");

/** Elapsed time as m:ss, or h:mm:ss from one hour on. */
export function formatElapsed(ms: number): string {
  const s = Math.max(0, Math.floor(ms / 1000));
  const m = Math.floor(s / 60);
  const h = Math.floor(m / 60);
  return h > 0 ? `${h}:${twoDigits(m % 60)}:${twoDigits(s % 60)}` : `${m}:${twoDigits(s % 60)}`;
}

/** The call's running time, empty without a start time. */
export function useCallTimer(startedAt: number | null): string {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (startedAt === null) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), TIMER_TICK_MS);
    return () => clearInterval(timer);
  }, [startedAt]);
  return startedAt === null ? "" : formatElapsed(now - startedAt);
}
