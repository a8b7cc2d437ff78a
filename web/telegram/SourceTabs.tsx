// The pair of tabs that switches the window between own chats and Telegram chats.
import { IconChat, IconTelegram, type IconComponent } from "../foundation/icons";

export type Source = "merovin" | "telegram";

export interface SourceTabsProps {
  source: Source;
  merovinUnread: number;
  telegramUnread: number;
  onSelect: (source: Source) => void;
}

/** An unread count as a badge shows it. */
export function badgeCount(count: number): string {
  return count > 99 ? "99+" : String(count);
}

const TABS: { id: Source; label: string; Icon: IconComponent }[] = [
  { id: "merovin", label: "Merovin", Icon: IconChat },
  { id: "telegram", label: "Telegram", Icon: IconTelegram },
];

export function SourceTabs({ source, merovinUnread, telegramUnread, onSelect }: SourceTabsProps) {
  const counts: Record<Source, number> = { merovin: merovinUnread, telegram: telegramUnread };
  return (
    <div className="source-tabs" role="group" aria-label="Источник чатов">
      {TABS.map(({ id, label, Icon }) => (
        <button
          key={id}
          type="button"
          className={id === source ? "source-tab on" : "source-tab"}
          aria-pressed={id === source}
          onClick={() => onSelect(id)}
        >
          <Icon size={15} />
          {label}
          {counts[id] > 0 && <span className="badge">{badgeCount(counts[id])}</span>}
        </button>
      ))}
    </div>
  );
}
