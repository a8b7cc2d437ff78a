import { useLayoutEffect, useMemo, useRef, type CSSProperties } from "react";
import { IconArrowDown } from "../foundation/widgets/icons";
import { usePrefs, wallpaperCss } from "../foundation/services/prefs";
import type { AttachmentRecord, FriendRecord, UserRecord } from "../foundation/types";
import { ChatEmpty } from "./ChatEmpty";
import { ChatHead } from "./ChatHead";
import { ChatHero } from "./ChatHero";
import { TELEGRAM_COLOR, type ChatMessage, type TelegramChat } from "./chatTypes";
import { Composer, type AttachmentKind } from "./composer/Composer";
import { MessageStream } from "./list/MessageStream";
import { describeRows } from "./list/rows";
import type { RowContext } from "./list/StreamChunk";
import { useChatScroll } from "./list/useChatScroll";
import { useGrowth } from "./list/useGrowth";
import "./conversation.css";

const SKELETON_WIDTHS = [58, 34, 72, 45, 62, 30];
const JUMP_BADGE_CAP = 99;
const TILED_WALLPAPERS = new Set(["mesh", "dots"]);

export interface ChatViewProps {
  me: UserRecord;
  friend: FriendRecord | null;
  tg?: TelegramChat | null;
  messages: readonly ChatMessage[];
  loading: boolean;
  typing: boolean;
  onSendText: (text: string) => void;
  onSendAttachment: (attachment: AttachmentRecord, kind: AttachmentKind) => void;
  onTyping: () => void;
  /** Absent where messages cannot be deleted (a Telegram chat): no delete action is offered. */
  onDelete?: (id: string) => void;
  onRetry: (message: ChatMessage) => void;
  onCall: (video: boolean) => void;
  onError: (text: string) => void;
  onBack: () => void;
  onOpenProfile: () => void;
  onOpenImage: (url: string) => void;
  callBusy: boolean;
}

function jumpLabel(count: number): string {
  if (count <= 0) return "Вниз";
  return `${count > JUMP_BADGE_CAP ? `${JUMP_BADGE_CAP}+` : count} новых`;
}

/** The conversation pane: head, message list and composer; the welcome hero while none is open. */
export function ChatView(props: ChatViewProps) {
  const { me, friend, messages, loading, typing } = props;
  const tg = props.tg ?? null;
  const { wallpaper, animations, timeFormat, showChatAvatars } = usePrefs();
  const chatId = tg ? tg.id : (friend?.id ?? null);
  const title = tg ? tg.title : (friend?.display_name ?? "");
  const mySenderId = tg ? "me" : me.id;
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
  const rows = useMemo(
    () => describeRows(messages, { mySenderId, showChatAvatars: showChatAvatars !== false, freshFrom: growth.freshFrom }),
    [messages, mySenderId, showChatAvatars, growth.freshFrom],
  );

  const peerColor = friend?.avatar_color ?? TELEGRAM_COLOR;
  const friendAvatarId = friend?.avatar_id ?? null;
  // Rows get callbacks that never change and call the owner's latest ones, so an
  // owner that hands new functions on every render does not redraw every row.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const actions = useMemo(
    () => ({
      onDelete: (id: string) => latest.current.onDelete?.(id),
      onRetry: (message: ChatMessage) => latest.current.onRetry(message),
      onOpenImage: (url: string) => latest.current.onOpenImage(url),
    }),
    [],
  );
  const telegram = tg !== null;
  const deletable = props.onDelete !== undefined;
  const rowContext = useMemo<RowContext>(
    () => ({
      timeFormat,
      telegram,
      title,
      peerColor,
      friendAvatarId,
      ...actions,
      onDelete: deletable ? actions.onDelete : undefined,
    }),
    [timeFormat, telegram, title, peerColor, friendAvatarId, actions, deletable],
  );

  if (!chatId) return <ChatHero name={me.display_name} />;

  const wall = wallpaperCss(wallpaper);
  const wallStyle: CSSProperties = {
    backgroundImage: wall,
    backgroundSize: TILED_WALLPAPERS.has(wallpaper) ? "26px 26px" : "cover",
  };
  return (
    <main className="chat">
      {wall && <div className="chat-wallpaper" style={wallStyle} />}
      <ChatHead
        friend={friend}
        tg={tg}
        title={title}
        typing={typing}
        callBusy={props.callBusy}
        onBack={props.onBack}
        onOpenProfile={props.onOpenProfile}
        onCall={props.onCall}
      />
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
          <ChatEmpty friend={tg ? null : friend} title={title} onSendText={props.onSendText} />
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
        onSendText={props.onSendText}
        onSendAttachment={props.onSendAttachment}
        onTyping={props.onTyping}
        onError={props.onError}
      />
    </main>
  );
}
