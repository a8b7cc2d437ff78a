// What each row of the message list shows besides its message: the day
// separator before it, whether it continues the previous message's group,
// whether it is own, carries the avatar, or newly arrived.
import { dayLabel, timeOf } from "./dates";

const GROUP_WINDOW_MS = 300_000;
/**
 * Of the rows that arrived together, only the newest few come in with their
 * entrance: a burst brings hundreds in one frame, and an entrance each (a layer
 * of its own to paint) would cost more than drawing them.
 */
export const ENTERING_ROWS = 3;

export interface RowMessage {
  id: string;
  client_id?: string | null;
  sender_id: string;
  created_at: string;
  deleted: boolean;
}

export interface RowInfo {
  key: string;
  /** The day label to show before the row; null when none is due or the time is unknown. */
  separator: string | null;
  grouped: boolean;
  mine: boolean;
  showAvatar: boolean;
  fresh: boolean;
}

interface RowOptions {
  mySenderId: string;
  showChatAvatars: boolean;
  /** Index of the first newly arrived row, or -1. */
  freshFrom: number;
  now?: Date;
}

/** The local calendar day of a time, as one comparable number; NaN for no time. */
export function dayKey(ms: number): number {
  if (Number.isNaN(ms)) return NaN;
  const d = new Date(ms);
  return d.getFullYear() * 10_000 + d.getMonth() * 100 + d.getDate();
}

/** The key that keeps an optimistic message and its stored replacement one row. */
const rowKey = (m: RowMessage) => m.client_id || m.id;

export function describeRows(messages: readonly RowMessage[], options: RowOptions): RowInfo[] {
  const { mySenderId, showChatAvatars } = options;
  const freshFrom = options.freshFrom < 0 ? -1 : Math.max(options.freshFrom, messages.length - ENTERING_ROWS);
  const now = options.now ?? new Date();
  const rows: RowInfo[] = [];
  let prevTime = NaN;
  let prevDay = NaN;
  for (let i = 0; i < messages.length; i++) {
    const m = messages[i];
    const p = i > 0 ? messages[i - 1] : null;
    const n = i + 1 < messages.length ? messages[i + 1] : null;
    const time = timeOf(m.created_at);
    const day = dayKey(time);
    // A label is a function of the calendar day, so comparing days compares labels;
    // two unknown days are the same (empty) label.
    const sameDay = i > 0 && (day === prevDay || (Number.isNaN(day) && Number.isNaN(prevDay)));
    const label = sameDay ? "" : dayLabel(m.created_at, now);
    const grouped =
      sameDay &&
      p !== null &&
      p.sender_id === m.sender_id &&
      !p.deleted &&
      !m.deleted &&
      time - prevTime < GROUP_WINDOW_MS; // NaN never groups
    const mine = m.sender_id === mySenderId;
    const lastOfRun = n === null || n.sender_id !== m.sender_id;
    rows.push({
      key: rowKey(m),
      separator: label === "" ? null : label,
      grouped,
      mine,
      showAvatar: !mine && lastOfRun && showChatAvatars,
      fresh: freshFrom >= 0 && i >= freshFrom,
    });
    prevTime = time;
    prevDay = day;
  }
  return rows;
}
