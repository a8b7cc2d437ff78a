import { meterBars } from "./levelMeter";

export function RecMeter({ level }: { level: number }) {
  return (
    <span className="rec-meter" aria-hidden="true">
      {meterBars(level).map((bar, i) => (
        <i key={i} className={bar.lit ? "lit" : undefined} style={{ transform: `scaleY(${bar.scale})` }} />
      ))}
    </span>
  );
}
