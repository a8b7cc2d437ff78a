// The settings dialog's code is loaded when the dialog first opens: it is opened
// rarely and is a ninth of the script every start would load. Its style sheet
// stays in the one sheet, at its place among the views'.
import { useEffect, useRef, useState, type ComponentType } from "react";
import type { SettingsScreenProps } from "./SettingsScreen";
import "./settings.css";

/** Told when the dialog's code cannot be loaded (a browser that has lost the server). */
export const SETTINGS_UNAVAILABLE = "Не удалось открыть настройки";

type Screen = ComponentType<SettingsScreenProps>;
let loaded: Screen | null = null;

/** The settings dialog; nothing until its code has come, which a failed load says and closes. */
export function SettingsDialog(props: SettingsScreenProps) {
  const [Screen, setScreen] = useState(() => loaded);
  // the latest callbacks, for a load that ends after a re-render
  const owner = useRef(props);
  owner.current = props;

  useEffect(() => {
    if (Screen) return;
    let open = true;
    import("./SettingsScreen").then(
      (module) => {
        loaded = module.SettingsScreen;
        if (open) setScreen(() => module.SettingsScreen);
      },
      () => {
        if (!open) return;
        owner.current.onNotice(SETTINGS_UNAVAILABLE, true);
        owner.current.onClose();
      },
    );
    return () => {
      open = false;
    };
  }, [Screen]);

  return Screen && <Screen {...props} />;
}
