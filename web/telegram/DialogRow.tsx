// One chat of the Telegram dialog list.
import { Avatar } from "../foundation/widgets/Avatar";
import { badgeText } from "../foundation/widgets/badge";
import { IconMegaphone, IconTelegram, IconUsers, type IconComponent } from "../foundation/widgets/icons";
import type { TelegramDialogRecord } from "../foundation/types";
import { dialogColor, dialogLastText } from "./dialogs";

const DIALOG_KIND_ICONS: Record<TelegramDialogRecord["kind"], IconComponent> = {
  user: IconTelegram,
  group: IconUsers,
  channel: IconMegaphone,
};

interface DialogRowProps {
  dialog: TelegramDialogRecord;
  active: boolean;
  onSelect: (id: string) => void;
}

export function DialogRow({ dialog, active, onSelect }: DialogRowProps) {
  const KindIcon = DIALOG_KIND_ICONS[dialog.kind] ?? IconTelegram;
  const classes = ["row", "clickable", active ? "active" : "", dialog.unread > 0 ? "unread" : ""].filter(Boolean).join(" ");
  return (
    <button type="button" className={classes} aria-current={active ? "true" : undefined} onClick={() => onSelect(dialog.id)}>
      <span className="tg-avatar-wrap">
        <Avatar name={dialog.title} color={dialogColor(dialog.id)} avatarId={dialog.avatar_id} size={40} />
        <span className="tg-kind">
          <KindIcon size={11} />
        </span>
      </span>
      <span className="row-text">
        <strong>{dialog.title}</strong>
        <span className="row-sub">{dialogLastText(dialog)}</span>
      </span>
      <span className="row-end">{dialog.unread > 0 && <span className="badge">{badgeText(dialog.unread)}</span>}</span>
    </button>
  );
}
