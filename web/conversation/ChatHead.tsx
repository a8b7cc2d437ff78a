import { Avatar } from "../foundation/widgets/Avatar";
import { IconArrowLeft, IconInfo, IconPhone, IconVideo } from "../foundation/widgets/icons";
import type { Conversation } from "./chatTypes";

interface ChatHeadProps {
  conversation: Conversation;
  callBusy: boolean;
}

/** Who the conversation is with and what it offers: the profile where there is one, calls where they can be made. */
export function ChatHead({ conversation, callBusy }: ChatHeadProps) {
  const { title, online, call, openProfile } = conversation;
  const [status, statusClass] = conversation.typing
    ? ["печатает…", "chat-status is-typing"]
    : online === undefined
      ? [conversation.kindLabel ?? "", "chat-status"]
      : online
        ? ["в сети", "chat-status is-online"]
        : ["не в сети", "chat-status"];
  // The avatar is a button only where it opens a profile, and then it says whose.
  const avatarOpens = openProfile ? { label: `Профиль: ${title}`, onClick: openProfile } : {};
  const text = (
    <>
      <strong>{title}</strong>
      <span className={statusClass}>{status}</span>
    </>
  );
  return (
    <header className="chat-head">
      <button type="button" className="icon-btn back-btn" title="Назад" aria-label="Назад" onClick={conversation.close}>
        <IconArrowLeft size={19} />
      </button>
      <Avatar
        name={title}
        color={conversation.color}
        avatarId={conversation.avatarId}
        online={online}
        size={40}
        {...avatarOpens}
      />
      {openProfile ? (
        <button type="button" className="chat-head-text" onClick={openProfile}>
          {text}
        </button>
      ) : (
        <div className="chat-head-text as-text">{text}</div>
      )}
      {(call || openProfile) && (
        <div className="chat-head-actions">
          {call && (
            <>
              <button type="button" className="icon-btn accent" title="Аудиозвонок" aria-label="Позвонить" disabled={callBusy} onClick={() => call(false)}>
                <IconPhone size={19} />
              </button>
              <button type="button" className="icon-btn accent" title="Видеозвонок" aria-label="Видеозвонок" disabled={callBusy} onClick={() => call(true)}>
                <IconVideo size={19} />
              </button>
            </>
          )}
          {openProfile && (
            <button type="button" className="icon-btn" title="О собеседнике" aria-label="О собеседнике" onClick={openProfile}>
              <IconInfo size={19} />
            </button>
          )}
        </div>
      )}
    </header>
  );
}
