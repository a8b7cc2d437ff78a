import { useMemo, useRef, useState } from "react";
import type { ChipState, UploadView } from "./uploadRoutine";

/** The chips of the running uploads, and the view that upload routines draw on. */
export function useUploadChips(onError: (text: string) => void): { chips: ChipState[]; view: UploadView } {
  const [chips, setChips] = useState<ChipState[]>([]);
  const reportError = useRef(onError);
  reportError.current = onError;
  const view = useMemo<UploadView>(
    () => ({
      addChip: (chip) => setChips((list) => [...list, chip]),
      moveChip: (id, value) => setChips((list) => list.map((chip) => (chip.id === id ? { ...chip, value } : chip))),
      removeChip: (id) => setChips((list) => list.filter((chip) => chip.id !== id)),
      onError: (text) => reportError.current(text),
    }),
    [],
  );
  return { chips, view };
}
