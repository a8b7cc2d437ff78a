import { IconCheck, IconCopy, IconRetry, IconTrash } from "../../foundation/widgets/icons";
import type { BubbleMessage } from "./MessageBubble";
import { useCopied } from "./useCopied";

const COPIED_MS = 1300;

interface MessageActionsProps<M extends BubbleMessage> {
  message: M;
  mine: boolean;
  /**
   * Whether the bar has been shown. Until then its buttons stand without their
   * icons: a chat opens with dozens of rows whose bars nobody looks at, and the
   * buttons alone give a keyboard and a screen reader all they reach.
   */
  drawn: boolean;
  onDelete?: (id: string) => void;
  onRetry: (message: M) => void;
}

/** A row's actions beside its bubble: retry, copy and delete, as the message allows. */
export function MessageActions<M extends BubbleMessage>({ message, mine, drawn, onDelete, onRetry }: MessageActionsProps<M>) {
  const [copied, copy] = useCopied(COPIED_MS);
  const { body, pending, failed } = message;
  return (
    <div className="msg-actions">
      {failed && (
        <button type="button" className="icon-btn" title="Отправить ещё раз" onClick={() => onRetry(message)}>
          {drawn && <IconRetry size={15} />}
        </button>
      )}
      {body !== "" && (
        <button type="button" className="icon-btn" title={copied ? "Скопировано" : "Копировать текст"} onClick={() => copy(body)}>
          {drawn && (copied ? <IconCheck size={15} /> : <IconCopy size={15} />)}
        </button>
      )}
      {mine && !pending && onDelete && (
        <button type="button" className="icon-btn danger" title="Удалить сообщение" onClick={() => onDelete(message.id)}>
          {drawn && <IconTrash size={15} />}
        </button>
      )}
    </div>
  );
}
