import { useLayoutEffect, useMemo, useRef, type CSSProperties } from "react";
import { IconArrowDown } from "../foundation/widgets/icons";
import { usePrefs, wallpaperCss } from "../foundation/services/prefs";
import type { UserRecord } from "../foundation/types";
import { ChatEmpty } from "./ChatEmpty";
import { ChatHead } from "./ChatHead";
import { ChatHero } from "./ChatHero";
import type { ChatMessage, Conversation } from "./chatTypes";
import { Composer } from "./composer/Composer";
import { MessageStream } from "./list/MessageStream";
import { describeRows } from "./list/rows";
import type { RowContext } from "./list/StreamChunk";
import { useChatScroll } from "./list/useChatScroll";
import { useGrowth } from "./list/useGrowth";
import { useToday } from "./list/useToday";
import "./conversation.css";

const SKELETON_WIDTHS = [58, 34, 72, 45, 62, 30];
const JUMP_BADGE_CAP = 99;
const TILED_WALLPAPERS = new Set(["mesh", "dots"]);

export interface ChatViewProps {
  me: UserRecord;
  /** The open conversation; none: the welcome hero. */
  conversation: Conversation | null;
  onError: (text: string) => void;
  onOpenImage: (url: string) => void;
  /** A call is under way: the head's call buttons are off. */
  callBusy: boolean;
  /** Each new value (the user opened a chat) puts the caret into the composer. */
  caretRequest?: number;
}

const NO_MESSAGES: readonly ChatMessage[] = [];

function jumpLabel(count: number): string {
  if (count <= 0) return "Вниз";
  return `${count > JUMP_BADGE_CAP ? `${JUMP_BADGE_CAP}+` : count} новых`;
}

/** The conversation pane: head, message list and composer; the welcome hero while none is open. */
export function ChatView(props: ChatViewProps) {
  const { me, conversation } = props;
  const { wallpaper, animations, timeFormat, showChatAvatars } = usePrefs();
  const chatId = conversation?.id ?? null;
  const title = conversation?.title ?? "";
  const mySenderId = conversation?.mySenderId ?? me.id;
  const messages = conversation?.messages ?? NO_MESSAGES;
  const loading = conversation?.loading ?? false;
  const typing = conversation?.typing ?? false;
  const list = useRef<HTMLDivElement>(null);

  const growth = useGrowth(chatId, messages.length, loading);
  const scroll = useChatScroll({
    list,
    chatId,
    messages,
    loading,
    typing,
    animations: animations !== false,
    growth,
    lastIsMine: messages.length > 0 && messages[messages.length - 1].sender_id === mySenderId,
  });
  const today = useToday();
  const rows = useMemo(
    () =>
      describeRows(messages, {
        mySenderId,
        showChatAvatars: showChatAvatars !== false,
        freshFrom: growth.freshFrom,
        now: new Date(today),
      }),
    [messages, mySenderId, showChatAvatars, growth.freshFrom, today],
  );

  const color = conversation?.color ?? "";
  const avatarId = conversation?.avatarId ?? null;
  const sendersNamed = conversation?.sendersNamed ?? false;
  // Rows get callbacks that never change and call the owner's latest ones, so an
  // owner that hands new functions on every render does not redraw every row.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const actions = useMemo(
    () => ({
      onDelete: (id: string) => latest.current.conversation?.delete?.(id),
      onRetry: (message: ChatMessage) => latest.current.conversation?.retry(message),
      onOpenImage: (url: string) => latest.current.onOpenImage(url),
    }),
    [],
  );
  const deletable = conversation?.delete !== undefined;
  const rowContext = useMemo<RowContext>(
    () => ({
      timeFormat,
      sendersNamed,
      title,
      color,
      avatarId,
      ...actions,
      onDelete: deletable ? actions.onDelete : undefined,
    }),
    [timeFormat, sendersNamed, title, color, avatarId, actions, deletable],
  );

  if (!conversation) return <ChatHero name={me.display_name} />;

  const wall = wallpaperCss(wallpaper);
  const wallStyle: CSSProperties = {
    backgroundImage: wall,
    backgroundSize: TILED_WALLPAPERS.has(wallpaper) ? "26px 26px" : "cover",
  };
  return (
    <main className="chat">
      {wall && <div className="chat-wallpaper" style={wallStyle} />}
      <ChatHead conversation={conversation} callBusy={props.callBusy} />
      <div className="messages" ref={list} onScroll={scroll.onScroll}>
        {loading ? (
          <div className="msg-skeletons">
            {SKELETON_WIDTHS.map((width, i) => (
              <div key={i} className={i % 3 === 1 ? "msg-skel mine" : "msg-skel"}>
                <span className="skel" style={{ width: `${width}%` }} />
              </div>
            ))}
          </div>
        ) : messages.length === 0 ? (
          <ChatEmpty conversation={conversation} />
        ) : (
          <MessageStream key={chatId} messages={messages} rows={rows} context={rowContext} />
        )}
        {typing && (
          <div className="typing-row">
            <span className="typing-dots">
              <i />
              <i />
              <i />
            </span>
            {title} печатает
          </div>
        )}
      </div>
      {!scroll.atBottom && (
        <button type="button" className="jump-btn" title="К последним сообщениям" onClick={scroll.jump}>
          <IconArrowDown size={16} />
          {jumpLabel(scroll.newCount)}
        </button>
      )}
      <Composer
        peerName={title}
        onSendText={conversation.sendText}
        onSendAttachment={conversation.sendAttachment}
        onTyping={conversation.typed}
        onError={props.onError}
        caretRequest={props.caretRequest}
      />
    </main>
  );
}
