import { useState } from "react";
import { api } from "../foundation/services/api";
import type { Notice } from "./notice";

/** The time of one whole GET of the signed-in user, in whole milliseconds. */
export function useLatency(onNotice: Notice) {
  const [latencyMs, setLatencyMs] = useState<number | null>(null);
  const [latencyBusy, setLatencyBusy] = useState(false);

  async function measureLatency() {
    setLatencyBusy(true);
    const start = performance.now();
    try {
      await api.me();
      setLatencyMs(Math.round(performance.now() - start));
    } catch {
      setLatencyMs(null);
      onNotice("Сервер не ответил", true);
    } finally {
      setLatencyBusy(false);
    }
  }

  return { latencyMs, latencyBusy, measureLatency };
}
