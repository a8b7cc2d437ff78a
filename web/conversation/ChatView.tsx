import { Fragment, useMemo, useRef, type CSSProperties } from "react";
import { IconArrowDown } from "../foundation/icons";
import { usePrefs, wallpaperCss } from "../foundation/prefs";
import type { AttachmentRecord, FriendRecord, UserRecord } from "../foundation/types";
import { ChatEmpty } from "./ChatEmpty";
import { ChatHead } from "./ChatHead";
import { ChatHero } from "./ChatHero";
import { TELEGRAM_COLOR, type ChatMessage, type TelegramChat } from "./chatTypes";
import { Composer, type AttachmentKind } from "./Composer";
import { MessageBubble } from "./MessageBubble";
import { describeRows } from "./rows";
import { useChatScroll } from "./useChatScroll";
import { useGrowth } from "./useGrowth";

export const SKELETON_WIDTHS = [58, 34, 72, 45, 62, 30];
export const JUMP_BADGE_CAP = 99;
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
  onDelete: (id: string) => void;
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

  if (!chatId) return <ChatHero name={me.display_name} />;

  const wall = wallpaperCss(wallpaper);
  const wallStyle: CSSProperties = {
    backgroundImage: wall,
    backgroundSize: TILED_WALLPAPERS.has(wallpaper) ? "26px 26px" : "cover",
  };
  const peerColor = friend?.avatar_color ?? TELEGRAM_COLOR;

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
          <div className="msg-stream" key={chatId}>
            {messages.map((message, i) => {
              const row = rows[i];
              const tgMessage = tg && "sender_name" in message ? message : null;
              return (
                <Fragment key={row.key}>
                  {row.separator && <div className="day-sep">{row.separator}</div>}
                  <MessageBubble
                    message={message}
                    mine={row.mine}
                    grouped={row.grouped}
                    fresh={row.fresh}
                    timeFormat={timeFormat}
                    showAvatar={row.showAvatar}
                    peerName={tgMessage?.sender_name || title}
                    peerColor={peerColor}
                    peerAvatarId={tg ? (tgMessage?.sender_avatar_id ?? null) : (friend?.avatar_id ?? null)}
                    onDelete={props.onDelete}
                    onRetry={props.onRetry}
                    onOpenImage={props.onOpenImage}
                  />
                </Fragment>
              );
            })}
          </div>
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
