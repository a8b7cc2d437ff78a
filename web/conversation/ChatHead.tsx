import { Avatar } from "../foundation/widgets/Avatar";
import { IconArrowLeft, IconInfo, IconPhone, IconVideo } from "../foundation/widgets/icons";
import type { FriendRecord } from "../foundation/types";
import { TELEGRAM_COLOR, type TelegramChat } from "./chatTypes";

const TELEGRAM_KIND: Record<string, string> = { channel: "канал", group: "группа" };

interface ChatHeadProps {
  friend: FriendRecord | null;
  tg: TelegramChat | null;
  title: string;
  typing: boolean;
  callBusy: boolean;
  onBack: () => void;
  onOpenProfile: () => void;
  onCall: (video: boolean) => void;
}

export function ChatHead({ friend, tg, title, typing, callBusy, onBack, onOpenProfile, onCall }: ChatHeadProps) {
  const back = (
    <button type="button" className="icon-btn back-btn" title="Назад" aria-label="Назад" onClick={onBack}>
      <IconArrowLeft size={19} />
    </button>
  );
  if (tg || !friend) {
    return (
      <header className="chat-head">
        {back}
        <Avatar name={title} color={TELEGRAM_COLOR} avatarId={tg?.avatarId} size={40} />
        <div className="chat-head-text as-text">
          <strong>{title}</strong>
          <span className="chat-status">{TELEGRAM_KIND[tg?.kind ?? ""] ?? "Telegram"}</span>
        </div>
      </header>
    );
  }
  const [status, statusClass] = typing
    ? ["печатает…", "chat-status is-typing"]
    : friend.online
      ? ["в сети", "chat-status is-online"]
      : ["не в сети", "chat-status"];
  return (
    <header className="chat-head">
      {back}
      <Avatar
        name={friend.display_name}
        color={friend.avatar_color}
        avatarId={friend.avatar_id}
        online={friend.online}
        size={40}
        label={`Профиль: ${friend.display_name}`}
        onClick={onOpenProfile}
      />
      <button type="button" className="chat-head-text" onClick={onOpenProfile}>
        <strong>{friend.display_name}</strong>
        <span className={statusClass}>{status}</span>
      </button>
      <div className="chat-head-actions">
        <button type="button" className="icon-btn accent" title="Аудиозвонок" aria-label="Позвонить" disabled={callBusy} onClick={() => onCall(false)}>
          <IconPhone size={19} />
        </button>
        <button type="button" className="icon-btn accent" title="Видеозвонок" aria-label="Видеозвонок" disabled={callBusy} onClick={() => onCall(true)}>
          <IconVideo size={19} />
        </button>
        <button type="button" className="icon-btn" title="О собеседнике" aria-label="О собеседнике" onClick={onOpenProfile}>
          <IconInfo size={19} />
        </button>
      </div>
    </header>
  );
}
