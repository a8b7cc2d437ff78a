import type { ReactNode } from "react";

interface SettingRowProps {
  title: ReactNode;
  hint?: ReactNode;
  /** A value shown on the right, figures in tabular digits when `tnum`. */
  value?: ReactNode;
  tnum?: boolean;
  children?: ReactNode;
}

/** One row of a card: its title and hint on the left, its control on the right. */
export function SettingRow({ title, hint, value, tnum, children }: SettingRowProps) {
  return (
    <div className="setting-row">
      <div className="setting-text">
        <strong>{title}</strong>
        {hint && <span>{hint}</span>}
      </div>
      {value !== undefined && <span className={tnum ? "setting-value tnum" : "setting-value"}>{value}</span>}
      {children}
    </div>
  );
}
