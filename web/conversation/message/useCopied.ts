import { useCallback, useEffect, useRef, useState } from "react";

/**
 * Copies a text and shows the copied state for `ms`. A refused clipboard
 * write shows it all the same: there is nothing better to tell the user.
 */
export function useCopied(ms: number): [copied: boolean, copy: (text: string) => void] {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = useCallback(
    (text: string) => {
      const show = () => {
        setCopied(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setCopied(false), ms);
      };
      try {
        navigator.clipboard.writeText(text).then(show, show);
      } catch {
        show();
      }
    },
    [ms],
  );
  return [copied, copy];
}
