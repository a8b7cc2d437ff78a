import type { ReactNode } from "react";

export interface SettingRowProps {
  title: ReactNode;
  hint?: ReactNode;
  children?: ReactNode;
}

/** One row of a card: its title and hint on the left, its control on the right. */
export function SettingRow({ title, hint, children }: SettingRowProps) {
  return (
    <div className="setting-row">
      <div className="setting-text">
        <strong>{title}</strong>
        {hint && <span>{hint}</span>}
      </div>
      {children}
    </div>
  );
}
