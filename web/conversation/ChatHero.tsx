import type { CSSProperties } from "react";
const HINTS: { keys: string[]; label: string }[] = [
  { keys: ["Ctrl", "K"], label: "поиск" },
  { keys: ["Alt", "↑↓"], label: "переключить чат" },
  { keys: ["Ctrl", ","], label: "настройки" },
];

/** The welcome shown while no conversation is chosen. */
export function ChatHero({ name }: { name: string }) {
  return (
    <main className="chat chat-blank">
      <div className="hero-empty">
        <h2 className="hero-title">
          <span className="tarvik">Welcome</span>
          <span className="hero-name">{name}</span>
        </h2>
        <p>Выберите собеседника слева — или найдите нового через поиск.</p>
        <div className="hero-hints">
          {HINTS.map((hint, i) => (
            <span key={hint.label} className="hero-hint" style={{ "--i": i } as CSSProperties}>
              {hint.keys.map((key) => (
                <kbd key={key}>{key}</kbd>
              ))}
              {hint.label}
            </span>
          ))}
        </div>
      </div>
    </main>
  );
}
