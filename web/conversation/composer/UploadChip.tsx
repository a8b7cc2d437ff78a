import { IconClose, IconFile } from "../../foundation/widgets/icons";
import { TitledButton } from "./TitledButton";
import type { ChipState } from "./uploadRoutine";

export function UploadChip({ chip }: { chip: ChipState }) {
  const percent = Math.round(chip.value * 100);
  return (
    <div className="upload-chip">
      <span className="att-icon">
        <IconFile size={15} />
      </span>
      <span className="upload-name">{chip.name}</span>
      <div className="upload-bar">
        <i style={{ width: `${percent}%` }} />
      </div>
      <span className="dim small tnum">{percent}%</span>
      <TitledButton className="icon-btn upload-cancel" label="Отменить загрузку" onClick={chip.cancel}>
        <IconClose size={14} />
      </TitledButton>
    </div>
  );
}
