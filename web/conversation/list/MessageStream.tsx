import { memo, useRef } from "react";
import type { ChatMessage } from "../chatTypes";
import type { RowInfo } from "./rows";
import { newChunkMemory, streamChunks } from "./streamChunks";
import { StreamChunk, type RowContext } from "./StreamChunk";

interface MessageStreamProps {
  messages: readonly ChatMessage[];
  rows: readonly RowInfo[];
  context: RowContext;
}

/**
 * The rows of one conversation (the chat view keys it by chat, so another chat
 * starts afresh). Memoised, so typing, presence and the jump button leave it be.
 */
export const MessageStream = memo(function MessageStream({ messages, rows, context }: MessageStreamProps) {
  const memory = useRef(newChunkMemory());
  const chunks = streamChunks(rows, memory.current);
  return (
    <div className="msg-stream">
      {chunks.map((chunk) => (
        <StreamChunk key={chunk.id} messages={messages} rows={rows} start={chunk.start} end={chunk.end} context={context} />
      ))}
    </div>
  );
});
