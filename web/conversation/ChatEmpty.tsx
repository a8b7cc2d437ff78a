import type { CSSProperties } from "react";
import { Avatar } from "../foundation/widgets/Avatar";
import type { FriendRecord } from "../foundation/types";

const STARTERS = ["Привет 👋", "Как дела?", "Свободен сейчас?"];

/** A conversation without messages: who it is with, and in own chats a few phrases to begin with. */
export function ChatEmpty({ friend, title, onSendText }: { friend: FriendRecord | null; title: string; onSendText: (text: string) => void }) {
  // whole code points, so an emoji title is never cut in half
  const initial = Array.from(title.trim())[0]?.toUpperCase() ?? "?";
  return (
    <div className="chat-empty">
      {friend ? (
        <Avatar name={friend.display_name} color={friend.avatar_color} avatarId={friend.avatar_id} size={72} />
      ) : (
        <span className="tg-avatar-fallback huge">{initial}</span>
      )}
      <h3>{title}</h3>
      <p>
        {friend
          ? "Здесь пока пусто. Начните разговор — сообщения увидите только вы двое."
          : "Переписка пуста — напишите первым, сообщение уйдёт в Telegram."}
      </p>
      {friend && (
        <div className="starter-row">
          {STARTERS.map((phrase, i) => (
            <button key={phrase} type="button" className="starter" style={{ "--i": i } as CSSProperties} onClick={() => onSendText(phrase)}>
              {phrase}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
