interface SwatchProps {
  /** The CSS background, a gradient of the colour. */
  background: string;
  title: string;
  label: string;
  on: boolean;
  onClick: () => void;
}

/** One colour choice of a row of swatches. */
export function Swatch({ background, title, label, on, onClick }: SwatchProps) {
  return (
    <button
      type="button"
      className={on ? "swatch on" : "swatch"}
      style={{ background }}
      title={title}
      aria-label={label}
      onClick={onClick}
    />
  );
}
