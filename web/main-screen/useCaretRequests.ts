import { useCallback, useRef, useState } from "react";
import type { Source } from "../foundation/widgets/SourceTabs";

/**
 * Counts the user's openings of a chat on screen (a row, the Alt+arrow keys, a
 * notification): each new count puts the caret into the chat's composer.
 */
export function useCaretRequests(source: Source) {
  const [request, setRequest] = useState(0);
  const sourceRef = useRef(source);
  sourceRef.current = source;
  const ask = useCallback(() => setRequest((n) => n + 1), []);
  // an own chat opened out of sight (the Telegram chats showing) leaves the caret alone
  const askForOwn = useCallback(() => {
    if (sourceRef.current === "merovin") ask();
  }, [ask]);
  return { request, ask, askForOwn };
}
