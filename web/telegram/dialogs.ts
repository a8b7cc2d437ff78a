// What the dialog list derives from a dialog: its placeholder colour, its
// last-message line and whether it matches the search.
import type { TelegramDialogRecord } from "../foundation/types";

export const DIALOG_COLORS = ["#e17076", "#7bc862", "#65aadd", "#a695e7", "#ee7aae", "#6ec9cb", "#faa774"] as const;

/** The same id always gets the same colour: a 31-based hash of its UTF-16 units. */
export function dialogColor(id: string): string {
  let hash = 0;
  for (let i = 0; i < id.length; i++) hash = (Math.imul(hash, 31) + id.charCodeAt(i)) >>> 0;
  return DIALOG_COLORS[hash % DIALOG_COLORS.length];
}

export function dialogLastText(dialog: TelegramDialogRecord): string {
  if (dialog.last_text === "") return "нет сообщений";
  return dialog.last_outgoing ? "Вы: " + dialog.last_text : dialog.last_text;
}

/** The search text as it filters: trimmed and in lower case. */
export function dialogQuery(text: string): string {
  return text.trim().toLowerCase();
}

/** The dialogs whose title or user name contains the query, in list order. */
export function filterDialogs(dialogs: TelegramDialogRecord[], query: string): TelegramDialogRecord[] {
  if (query === "") return dialogs;
  return dialogs.filter(
    (dialog) => dialog.title.toLowerCase().includes(query) || (dialog.username ?? "").toLowerCase().includes(query),
  );
}
