interface ImageActionsProps {
  uploadLabel: string;
  busy: boolean;
  /** Whether there is a picture to remove. */
  present: boolean;
  onUpload: () => void;
  onRemove: () => void;
}

/** The upload and remove buttons of the banner or the avatar. */
export function ImageActions({ uploadLabel, busy, present, onUpload, onRemove }: ImageActionsProps) {
  return (
    <div className="chip-row">
      <button type="button" className="mini-btn" disabled={busy} onClick={onUpload}>
        {busy ? "Загрузка…" : uploadLabel}
      </button>
      {present && (
        <button type="button" className="mini-btn ghost" disabled={busy} onClick={onRemove}>
          Убрать
        </button>
      )}
    </div>
  );
}
