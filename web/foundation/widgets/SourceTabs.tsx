import { badgeText } from "./badge";
import { IconChat, IconTelegram } from "./icons";
import "./source-tabs.css";

export type Source = "merovin" | "telegram";

interface SourceTabsProps {
  source: Source;
  merovinUnread: number;
  telegramUnread: number;
  onSelect: (source: Source) => void;
}

const TABS = [
  { id: "merovin", label: "Merovin", Icon: IconChat },
  { id: "telegram", label: "Telegram", Icon: IconTelegram },
] as const;

/** The switch between own chats and Telegram chats, with each side's unread total. */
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
          {counts[id] > 0 && <span className="badge">{badgeText(counts[id])}</span>}
        </button>
      ))}
    </div>
  );
}
