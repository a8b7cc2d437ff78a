import { useEffect, useRef, useState, type RefObject } from "react";
import { EMOJI_CATEGORIES } from "./emojiCategories";
import { loadEmojiLists, loadedEmojiLists } from "./emojiLists";
import { pushRecentEmoji, readRecentEmoji } from "./recentEmoji";
import "./emoji.css";

interface EmojiPickerProps {
  onPick: (emoji: string) => void;
  onClose: () => void;
  /** The button that opens and closes the panel: a press on it is its own, not one outside. */
  toggle?: RefObject<HTMLElement>;
}

const RECENT = "recent";

export function EmojiPicker({ onPick, onClose, toggle }: EmojiPickerProps) {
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
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node;
      if (!panel.current?.contains(target) && !toggle?.current?.contains(target)) close.current();
    };
    document.addEventListener("keydown", onKey);
    // Captured: an element that takes the press for itself (a drag handle's
    // preventDefault stops the mouse events) still closes the panel. Attached
    // after the press that opened the panel has passed.
    const timer = setTimeout(() => document.addEventListener("pointerdown", onPress, true), 0);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("pointerdown", onPress, true);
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
