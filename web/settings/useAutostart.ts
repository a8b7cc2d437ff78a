import { useEffect, useState } from "react";
import { isAutostartEnabled, setAutostart } from "../foundation/services/shell";
import { failureText } from "../foundation/failureText";
import type { Notice } from "./notice";

/** The shell's start-at-log-on state: off until the shell has answered, then as read back. */
export function useAutostart(onNotice: Notice) {
  const [autostartOn, setAutostartOn] = useState(false);
  const [autostartBusy, setAutostartBusy] = useState(false);

  useEffect(() => {
    let live = true;
    isAutostartEnabled().then((on) => live && setAutostartOn(on));
    return () => {
      live = false;
    };
  }, []);

  async function toggleAutostart() {
    // A second press while the first is applied asks for the same state again.
    const wanted = !autostartOn;
    setAutostartBusy(true);
    try {
      await setAutostart(wanted);
      setAutostartOn(await isAutostartEnabled());
      onNotice(wanted ? "Автозапуск включён" : "Автозапуск выключен");
    } catch (error) {
      onNotice(failureText(error, "Не удалось изменить автозапуск"), true);
    } finally {
      setAutostartBusy(false);
    }
  }

  return { autostartOn, autostartBusy, toggleAutostart };
}
