import type { CSSProperties } from "react";

interface SliderProps {
  min: number;
  max: number;
  step?: number;
  value: number;
  onChange: (value: number) => void;
  label: string;
}

/** The share of the track left of the thumb, which the range style paints in the accent. */
function sliderFill(value: number, min: number, max: number): string {
  return ((value - min) / (max - min)) * 100 + "%";
}

export function Slider({ min, max, step = 1, value, onChange, label }: SliderProps) {
  return (
    <input
      type="range"
      min={min}
      max={max}
      step={step}
      value={value}
      aria-label={label}
      style={{ "--fill": sliderFill(value, min, max) } as CSSProperties}
      onChange={(event) => onChange(Number(event.currentTarget.value))}
    />
  );
}
