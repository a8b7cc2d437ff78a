import { useCallback, useRef, useState } from "react";
import type { ToastKind, ToastRecord } from "../foundation/widgets/Toasts";

/** At most this many toasts show; a newer one pushes the oldest out at once. */
const MAX_TOASTS = 4;

export function useToasts() {
  const [toasts, setToasts] = useState<ToastRecord[]>([]);
  const seq = useRef(0);

  const pushToast = useCallback((text: string, kind: ToastKind) => {
    seq.current += 1;
    const toast = { id: seq.current, text, kind };
    setToasts((list) => [...list.slice(-(MAX_TOASTS - 1)), toast]);
  }, []);

  const dismissToast = useCallback((id: number) => {
    setToasts((list) => list.filter((t) => t.id !== id));
  }, []);

  return { toasts, pushToast, dismissToast };
}
