interface SwitchProps {
  on: boolean;
  onToggle: () => void;
  label: string;
}

/** An on/off switch without state of its own. */
export function Switch({ on, onToggle, label }: SwitchProps) {
  return (
    <button
      type="button"
      className={on ? "switch on" : "switch"}
      role="switch"
      aria-checked={on}
      aria-label={label}
      onClick={onToggle}
    />
  );
}
