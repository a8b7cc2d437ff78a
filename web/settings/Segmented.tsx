interface SegmentedOption {
  id: string;
  label: string;
}

export interface SegmentedProps {
  value: string;
  options: readonly SegmentedOption[];
  onChange: (id: string) => void;
}

/** A row of mutually exclusive buttons; the one equal to `value` is pressed. */
export function Segmented({ value, options, onChange }: SegmentedProps) {
  return (
    <div className="segmented" role="group">
      {options.map((option) => (
        <button
          key={option.id}
          type="button"
          className={option.id === value ? "on" : undefined}
          aria-pressed={option.id === value}
          onClick={() => onChange(option.id)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
