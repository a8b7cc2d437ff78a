import { memo } from "react";
import { Avatar } from "../../foundation/widgets/Avatar";
import { IconCheck, IconCheckDouble, IconCopy, IconRetry, IconTrash } from "../../foundation/widgets/icons";
import type { MessageRecord } from "../../foundation/types";
import { Attachment } from "../attachments/Attachment";
import { messageTime } from "../list/dates";
import { isJumboEmoji } from "./jumbo";
import { MessageBody } from "./MessageBody";
import { useCopied } from "./useCopied";

const COPIED_MS = 1300;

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
  const [copied, copy] = useCopied(COPIED_MS);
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
    <div className={rowClass}>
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
      <div className="msg-actions">
        {failed && (
          <button type="button" className="icon-btn" title="Отправить ещё раз" onClick={() => onRetry(message)}>
            <IconRetry size={15} />
          </button>
        )}
        {body !== "" && (
          <button type="button" className="icon-btn" title={copied ? "Скопировано" : "Копировать текст"} onClick={() => copy(body)}>
            {copied ? <IconCheck size={15} /> : <IconCopy size={15} />}
          </button>
        )}
        {mine && !pending && onDelete && (
          <button type="button" className="icon-btn danger" title="Удалить сообщение" onClick={() => onDelete(message.id)}>
            <IconTrash size={15} />
          </button>
        )}
      </div>
    </div>
  );
}

/** One message row; memoised on its inputs, so the list's other changes pass it by. */
export const MessageBubble = memo(Bubble) as typeof Bubble;
