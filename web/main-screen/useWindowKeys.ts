import { useEffect, useRef } from "react";
import { judgeKey, type KeyAction, type KeyState } from "./shortcuts";

/** One keydown listener for the main screen's life, judging each key by the state of that moment. */
export function useWindowKeys(state: KeyState, run: (action: KeyAction) => void) {
  const latest = useRef({ state, run });
  latest.current = { state, run };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const decision = judgeKey(event, latest.current.state);
      if (!decision) return;
      if (decision.preventDefault) event.preventDefault();
      latest.current.run(decision.action);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
