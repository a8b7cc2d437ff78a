/** A stored fraction as the whole percent the sliders work in. */
export function percentOf(value: number): number {
  return Math.round(value * 100);
}

/** The value text beside a percent slider. */
export function PercentText({ value }: { value: number }) {
  return <span className="setting-value tnum">{value}%</span>;
}
