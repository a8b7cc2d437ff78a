import { Card } from "./Card";

/** The command modifier's label, judged once when the page loads. */
const SHORTCUT_MOD =
  typeof navigator !== "undefined" && /mac/i.test(navigator.userAgent) ? "⌘" : "Ctrl";

const SHORTCUTS: readonly { keys: readonly string[]; label: string }[] = [
  { keys: [SHORTCUT_MOD, "K"], label: "Перейти к поиску" },
  { keys: ["Alt", "↑"], label: "Предыдущий чат" },
  { keys: ["Alt", "↓"], label: "Следующий чат" },
  { keys: [SHORTCUT_MOD, ","], label: "Открыть настройки" },
  { keys: ["Enter"], label: "Отправить сообщение" },
  { keys: ["Shift", "Enter"], label: "Перенос строки" },
  { keys: ["Esc"], label: "Закрыть окно или вернуться к списку" },
];

export function ShortcutsSection() {
  return (
    <Card title="Клавиатура" hint="Работают везде, кроме полей ввода, где заняты системой.">
      <div className="keys-list">
        {SHORTCUTS.map((row) => (
          <div className="keys-row" key={row.label}>
            <span>{row.label}</span>
            <span className="keys-combo">
              {row.keys.map((key) => (
                <kbd key={key}>{key}</kbd>
              ))}
            </span>
          </div>
        ))}
      </div>
    </Card>
  );
}
