import { useEffect, useRef, useState } from "react";
import { EMOJI_CATEGORIES } from "./emojiCategories";
import { loadEmojiLists, loadedEmojiLists } from "./emojiLists";
import { pushRecentEmoji, readRecentEmoji } from "./recentEmoji";
import "./emoji.css";

interface EmojiPickerProps {
  onPick: (emoji: string) => void;
  onClose: () => void;
}

const RECENT = "recent";

export function EmojiPicker({ onPick, onClose }: EmojiPickerProps) {
  const [recent, setRecent] = useState(readRecentEmoji);
  const [tab, setTab] = useState(() => (recent.length > 0 ? RECENT : EMOJI_CATEGORIES[0].id));
  // until the lists have loaded the panel shows its frame; the recent emoji need none
  const [lists, setLists] = useState(loadedEmojiLists);
  const [failed, setFailed] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    if (!lists) loadEmojiLists().then(setLists, () => setFailed(true));
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // an Escape taken by a view above (the context menu) is not ours
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      close.current();
    };
    const onPress = (event: MouseEvent) => {
      if (!panel.current?.contains(event.target as Node)) close.current();
    };
    document.addEventListener("keydown", onKey);
    // attached after the press that opened the panel has passed
    const timer = setTimeout(() => document.addEventListener("mousedown", onPress), 0);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("mousedown", onPress);
    };
  }, []);

  const pick = (emoji: string) => {
    pushRecentEmoji(emoji);
    setRecent(readRecentEmoji());
    onPick(emoji);
  };

  const tabs = [
    ...(recent.length > 0 ? [{ id: RECENT, name: "Недавние", icon: "🕘" }] : []),
    ...EMOJI_CATEGORIES,
  ];
  const shown = tab === RECENT ? recent : lists && (lists[tab] ?? []);

  return (
    <div ref={panel} className="emoji-pop">
      <div className="emoji-tabs" role="tablist">
        {tabs.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={t.id === tab}
            className={t.id === tab ? "on" : undefined}
            title={t.name}
            aria-label={t.name}
            onClick={() => setTab(t.id)}
          >
            {t.icon}
          </button>
        ))}
      </div>
      <div className="emoji-grid">
        {!shown ? (
          failed && <p className="empty">Не удалось загрузить эмодзи</p>
        ) : shown.length === 0 ? (
          <p className="empty">Пусто</p>
        ) : (
          shown.map((emoji) => (
            <button key={emoji} type="button" onClick={() => pick(emoji)}>
              {emoji}
            </button>
          ))
        )}
      </div>
    </div>
  );
}
