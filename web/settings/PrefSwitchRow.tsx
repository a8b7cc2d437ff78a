import type { ReactNode } from "react";
import { setPref, usePrefs, type PrefsRecord } from "../foundation/services/prefs";
import { SettingRow } from "./SettingRow";
import { Switch } from "./Switch";

export type BooleanPref = { [K in keyof PrefsRecord]: PrefsRecord[K] extends boolean ? K : never }[keyof PrefsRecord];

interface PrefSwitchRowProps {
  title: string;
  hint?: ReactNode;
  field: BooleanPref;
  /** Names the switch; the title when left out. */
  label?: string;
}

/** A row whose switch shows one boolean preference and flips it at once. */
export function PrefSwitchRow({ title, hint, field, label }: PrefSwitchRowProps) {
  const prefs = usePrefs();
  const on = prefs[field] === true;
  return (
    <SettingRow title={title} hint={hint}>
      <Switch on={on} onToggle={() => setPref(field, !on)} label={label ?? title} />
    </SettingRow>
  );
}
