import type { CSSProperties } from "react";
import { Avatar } from "../foundation/widgets/Avatar";
import type { Conversation } from "./chatTypes";

/** A conversation without messages: who it is with, what the chat says, and phrases to begin with where it offers them. */
export function ChatEmpty({ conversation }: { conversation: Conversation }) {
  const { title, empty } = conversation;
  // whole code points, so an emoji title is never cut in half
  const initial = Array.from(title.trim())[0]?.toUpperCase() ?? "?";
  return (
    <div className="chat-empty">
      {empty.avatar ? (
        <Avatar name={title} color={conversation.color} avatarId={conversation.avatarId} size={72} />
      ) : (
        <span className="tg-avatar-fallback huge">{initial}</span>
      )}
      <h3>{title}</h3>
      {conversation.failed ? (
        <>
          <p role="alert">{conversation.failed.text}</p>
          <button type="button" className="btn btn-ghost" onClick={conversation.failed.retry}>
            Повторить
          </button>
        </>
      ) : (
        <p>{empty.text}</p>
      )}
      {!conversation.failed && empty.starters.length > 0 && (
        <div className="starter-row">
          {empty.starters.map((phrase, i) => (
            <button
              key={phrase}
              type="button"
              className="starter"
              style={{ "--i": i } as CSSProperties}
              onClick={() => conversation.sendText(phrase)}
            >
              {phrase}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
