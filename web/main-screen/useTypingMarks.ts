import { useCallback, useEffect, useRef, useState } from "react";

/** How long a typing mark shows after the last "typing" from that user. */
const TYPING_MS = 3000;

/** Users whose typing mark is showing; each mark ends 3 s after its last renewal. */
export function useTypingMarks() {
  const [typingIds, setTypingIds] = useState<ReadonlySet<string>>(() => new Set());
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  const drop = useCallback((id: string) => {
    setTypingIds((ids) => {
      if (!ids.has(id)) return ids;
      const next = new Set(ids);
      next.delete(id);
      return next;
    });
  }, []);

  const clearTyping = useCallback(
    (id: string) => {
      const timer = timers.current.get(id);
      if (timer !== undefined) clearTimeout(timer);
      timers.current.delete(id);
      drop(id);
    },
    [drop],
  );

  const markTyping = useCallback(
    (id: string) => {
      setTypingIds((ids) => (ids.has(id) ? ids : new Set(ids).add(id)));
      const old = timers.current.get(id);
      if (old !== undefined) clearTimeout(old);
      timers.current.set(
        id,
        setTimeout(() => {
          timers.current.delete(id);
          drop(id);
        }, TYPING_MS),
      );
    },
    [drop],
  );

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending.values()) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  return { typingIds, markTyping, clearTyping };
}
