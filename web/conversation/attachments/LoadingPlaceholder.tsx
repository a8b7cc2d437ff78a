import type { CSSProperties } from "react";

/**
 * What stands in for a medium while its file is fetched: a busy indicator
 * with no value, so that its label is one assistive technology reads.
 */
export function LoadingPlaceholder({ className, style, label }: { className: string; style?: CSSProperties; label: string }) {
  return <div className={className} style={style} role="progressbar" aria-label={label} />;
}
