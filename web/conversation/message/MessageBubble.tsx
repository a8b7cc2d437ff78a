import { memo, useReducer } from "react";
import { Avatar } from "../../foundation/widgets/Avatar";
import { IconCheck, IconCheckDouble } from "../../foundation/widgets/icons";
import type { MessageRecord } from "../../foundation/types";
import { Attachment } from "../attachments/Attachment";
import { messageTime } from "../list/dates";
import { isJumboEmoji } from "./jumbo";
import { MessageActions } from "./MessageActions";
import { MessageBody } from "./MessageBody";

/** The fields of an own or a Telegram message that a row reads. */
export type BubbleMessage = Pick<
  MessageRecord,
  "id" | "body" | "kind" | "created_at" | "read_at" | "deleted" | "attachment" | "pending" | "failed"
>;

export interface MessageBubbleProps<M extends BubbleMessage = BubbleMessage> {
  message: M;
  mine: boolean;
  grouped: boolean;
  fresh: boolean;
  timeFormat: string;
  showAvatar: boolean;
  peerName: string;
  peerColor: string;
  peerAvatarId: string | null;
  /** Absent: the message offers no delete action. */
  onDelete?: (id: string) => void;
  onRetry: (message: M) => void;
  onOpenImage: (url: string) => void;
}

const classes = (...names: (string | false)[]) => names.filter(Boolean).join(" ");

function Bubble<M extends BubbleMessage>(props: MessageBubbleProps<M>) {
  const { message, mine, grouped, fresh, timeFormat, showAvatar, onDelete, onRetry, onOpenImage } = props;
  // the action bar is drawn in full once the row first shows it: under the pointer or holding the focus
  const [drawn, draw] = useReducer(() => true, false);
  const rowClass = classes("msg-row", mine && "mine", grouped ? "grouped" : "first", fresh && "fresh");
  const dataMine = mine ? "true" : "false";

  if (message.deleted) {
    return (
      <div className={rowClass}>
        <span className="msg-avatar-slot" />
        <div className="bubble tombstone" data-message-id={message.id} data-mine={dataMine} data-deleted="true">
          <span className="bubble-body">Сообщение удалено</span>
        </div>
      </div>
    );
  }

  const { body, kind, attachment, pending, failed } = message;
  const jumbo = kind === "text" && isJumboEmoji(body);
  const bare = (kind === "sticker" || kind === "round") && body === "";
  return (
    <div className={rowClass} onPointerEnter={drawn ? undefined : draw} onFocus={drawn ? undefined : draw}>
      <span className="msg-avatar-slot">
        {showAvatar && <Avatar name={props.peerName} color={props.peerColor} avatarId={props.peerAvatarId} size={28} />}
      </span>
      <div
        className={classes("bubble", mine && "mine", !!pending && "pending", !!failed && "failed", jumbo && "jumbo-only", bare && "bare")}
        data-message-id={message.id}
        data-mine={dataMine}
        data-deleted="false"
        // the body as it stands, so that copying it gives the fence markup back exactly
        data-body={body === "" ? undefined : body}
      >
        {attachment && <Attachment kind={kind} att={attachment} onOpenImage={onOpenImage} />}
        {body !== "" && <MessageBody body={body} jumbo={jumbo} />}
        <span className="bubble-meta">
          {failed && <span className="meta-flag">не отправлено</span>}
          <span className="tnum">{messageTime(message.created_at, timeFormat)}</span>
          {mine && pending && <span className="meta-spin" aria-label="Отправляется" />}
          {mine &&
            !pending &&
            !failed &&
            (message.read_at ? <IconCheckDouble size={13} className="read-tick" /> : <IconCheck size={13} />)}
        </span>
      </div>
      <MessageActions message={message} mine={mine} drawn={drawn} onDelete={onDelete} onRetry={onRetry} />
    </div>
  );
}

/** One message row; memoised on its inputs, so the list's other changes pass it by. */
export const MessageBubble = memo(Bubble) as typeof Bubble;
