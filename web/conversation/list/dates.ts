// Day labels and message times in local time. A time the server sent that
// cannot be parsed gives empty texts, never an exception.

const LONG_DATE = new Intl.DateTimeFormat("ru-RU", { day: "numeric", month: "long" });
const LONG_DATE_YEAR = new Intl.DateTimeFormat("ru-RU", { day: "numeric", month: "long", year: "numeric" });
const TIME_24 = new Intl.DateTimeFormat("ru-RU", { hour: "2-digit", minute: "2-digit", hour12: false });
const TIME_12 = new Intl.DateTimeFormat("ru-RU", { hour: "2-digit", minute: "2-digit", hour12: true });

/** Milliseconds since the epoch, or NaN when the text is no time. */
export function timeOf(iso: string | null | undefined): number {
  return iso ? Date.parse(iso) : NaN;
}

const sameDate = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** "Сегодня", "Вчера", "5 марта", or "5 марта 2023 г." in another year; empty for no time. */
export function dayLabel(iso: string | null | undefined, now: Date = new Date()): string {
  const ms = timeOf(iso);
  if (Number.isNaN(ms)) return "";
  const date = new Date(ms);
  if (sameDate(date, now)) return "Сегодня";
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (sameDate(date, yesterday)) return "Вчера";
  return (date.getFullYear() === now.getFullYear() ? LONG_DATE : LONG_DATE_YEAR).format(date);
}

/** Two-digit hour and minute ("09:05"), in the 12-hour form when the preference says "12". */
export function messageTime(iso: string | null | undefined, timeFormat: string): string {
  const ms = timeOf(iso);
  if (Number.isNaN(ms)) return "";
  return (timeFormat === "12" ? TIME_12 : TIME_24).format(ms);
}
