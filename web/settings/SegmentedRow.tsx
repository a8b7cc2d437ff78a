import type { ReactNode } from "react";
import { Segmented, type SegmentedProps } from "./Segmented";
import { SettingRow } from "./SettingRow";

interface SegmentedRowProps extends SegmentedProps {
  title: ReactNode;
  hint?: ReactNode;
}

/** A row whose control is one segmented choice. */
export function SegmentedRow({ title, hint, ...choice }: SegmentedRowProps) {
  return (
    <SettingRow title={title} hint={hint}>
      <Segmented {...choice} />
    </SettingRow>
  );
}
