import { memo, useRef } from "react";
import type { ChatMessage } from "../chatTypes";
import type { RowInfo } from "./rows";
import { newChunkMemory, streamChunks } from "./streamChunks";
import { StreamChunk, type RowContext } from "./StreamChunk";
import { streamDays } from "./streamDays";

/** The newest runs, always drawn (see `.msg-run.kept`). */
const KEPT_RUNS = 3;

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
  const keptFrom = chunks[Math.max(0, chunks.length - KEPT_RUNS)].start;
  return (
    <div className="msg-stream">
      {streamDays(chunks, rows, messages).map((day) => (
        <div key={day.key} className="msg-day">
          {day.chunks.map((chunk) => (
            <StreamChunk
              key={chunk.id}
              messages={messages}
              rows={rows}
              start={chunk.start}
              end={chunk.end}
              kept={chunk.start >= keptFrom}
              context={context}
            />
          ))}
        </div>
      ))}
    </div>
  );
});
