import { useEffect, useState } from "react";
import { onUserBack } from "../../foundation/services/windowPresence";

/** Midnight that began the local calendar day of `now`, in ms since the epoch. */
const startOfDay = (now: Date) => new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();

/**
 * The start of today, which moves on at local midnight, so that day labels
 * ("Сегодня", "Вчера") follow the date while a view stays open. A page that
 * slept through midnight catches up when it is shown or focused again.
 */
export function useToday(): number {
  const [today, setToday] = useState(() => startOfDay(new Date()));
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout>;
    const check = () => {
      const now = new Date();
      setToday(startOfDay(now));
      clearTimeout(timer);
      const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
      timer = setTimeout(check, midnight - now.getTime());
    };
    check();
    const stop = onUserBack(check);
    return () => {
      clearTimeout(timer);
      stop();
    };
  }, []);
  return today;
}
