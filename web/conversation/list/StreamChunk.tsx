import { Fragment, memo, type CSSProperties } from "react";
import type { ChatMessage } from "../chatTypes";
import { ErrorBoundary } from "../../foundation/widgets/ErrorBoundary";
import { MessageBubble } from "../message/MessageBubble";

import type { RowInfo } from "./rows";

const ROW_FAULT = "Не удалось показать сообщение";

/** What every row of a conversation shares; one object while none of it changes. */
export interface RowContext {
  timeFormat: string;
  /** Each message names its sender; else the peer is the chat's (its title and avatar). */
  sendersNamed: boolean;
  title: string;
  color: string;
  avatarId: string | null;
  onDelete?: (id: string) => void;
  onRetry: (message: ChatMessage) => void;
  onOpenImage: (url: string) => void;
}

interface StreamChunkProps {
  messages: readonly ChatMessage[];
  rows: readonly RowInfo[];
  start: number;
  end: number;
  /** Among the newest runs, which are always drawn. */
  kept: boolean;
  context: RowContext;
}

function Rows({ messages, rows, start, end, kept, context }: StreamChunkProps) {
  const opening = rows[start].separator;
  const drawn = [];
  for (let i = start; i < end; i++) {
    const message = messages[i];
    const row = rows[i];
    const sender = context.sendersNamed && "sender_name" in message ? message : null;
    drawn.push(
      <Fragment key={row.key}>
        {i > start && row.separator && <div className="day-sep">{row.separator}</div>}
        <ErrorBoundary notice={ROW_FAULT} className="row-fault">
        <MessageBubble
          message={message}
          mine={row.mine}
          grouped={row.grouped}
          fresh={row.fresh}
          timeFormat={context.timeFormat}
          showAvatar={row.showAvatar}
          peerName={sender?.sender_name || context.title}
          peerColor={context.color}
          peerAvatarId={context.sendersNamed ? (sender?.sender_avatar_id ?? null) : context.avatarId}
          onDelete={context.onDelete}
          onRetry={context.onRetry}
          onOpenImage={context.onOpenImage}
        />
        </ErrorBoundary>
      </Fragment>,
    );
  }
  return (
    <>
      {opening && <div className="day-sep">{opening}</div>}
      <div className={kept ? "msg-run kept" : "msg-run"} style={{ "--run-rows": end - start } as CSSProperties}>
        {drawn}
      </div>
    </>
  );
}

const sameRow = (a: RowInfo, b: RowInfo) =>
  a.key === b.key &&
  a.separator === b.separator &&
  a.grouped === b.grouped &&
  a.mine === b.mine &&
  a.showAvatar === b.showAvatar &&
  a.fresh === b.fresh;

function sameRun(a: StreamChunkProps, b: StreamChunkProps): boolean {
  if (a.context !== b.context || a.kept !== b.kept || a.end - a.start !== b.end - b.start) return false;
  for (let k = 0; k < a.end - a.start; k++) {
    if (a.messages[a.start + k] !== b.messages[b.start + k] || !sameRow(a.rows[a.start + k], b.rows[b.start + k])) return false;
  }
  return true;
}

/**
 * A run of rows, drawn again only when one of its messages or row details
 * changed. The separator of its first row stands before its box; one inside it
 * (a day boundary that moved under rows already drawn) sticks within the run only.
 */
export const StreamChunk = memo(Rows, sameRun);
