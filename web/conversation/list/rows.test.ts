import { describe, expect, it } from "vitest";
import { dayLabel, messageTime } from "./dates";
import { describeRows, ENTERING_ROWS, type RowMessage } from "./rows";

// Written out here, so that a change of them in the code shows in this test.
const GROUP_WINDOW_MS = 300_000;

const NOW = new Date(2026, 2, 15, 12, 0); // 15 March 2026, local time
const local = (...parts: [number, number, number, number?, number?]) =>
  new Date(parts[0], parts[1], parts[2], parts[3] ?? 12, parts[4] ?? 0).toISOString();

describe("dayLabel", () => {
  it.each([
    [local(2026, 2, 15, 0, 0), "Сегодня"],
    [local(2026, 2, 14, 23, 59), "Вчера"],
    [local(2026, 2, 13), "13 марта"],
    [local(2026, 0, 5), "5 января"],
    [local(2025, 2, 15), "15 марта 2025 г."],
    ["not a time", ""],
    ["", ""],
  ])("%s → %j", (iso, label) => expect(dayLabel(iso, NOW)).toBe(label));

  it("yesterday of the first of a month is the last of the month before", () => {
    expect(dayLabel(local(2026, 1, 28, 22), new Date(2026, 2, 1, 8))).toBe("Вчера");
    expect(dayLabel(local(2025, 11, 31, 22), new Date(2026, 0, 1, 8))).toBe("Вчера");
  });
});

describe("messageTime", () => {
  it.each([
    ["24", local(2026, 2, 15, 9, 5), "09:05"],
    ["24", local(2026, 2, 15, 21, 5), "21:05"],
    ["12", local(2026, 2, 15, 21, 5), "09:05 PM"],
    ["12", "garbage", ""],
  ])("format %s of %s → %j", (format, iso, text) => expect(messageTime(iso, format)).toBe(text));
});

const at = (ms: number) => new Date(NOW.getTime() - 3_600_000 + ms).toISOString();
const msg = (id: string, sender: string, created_at: string, extra: Partial<RowMessage> = {}): RowMessage => ({
  id,
  sender_id: sender,
  created_at,
  deleted: false,
  ...extra,
});
const rows = (messages: RowMessage[], freshFrom = -1, showChatAvatars = true) =>
  describeRows(messages, { mySenderId: "me", showChatAvatars, freshFrom, now: NOW });
const grouped = (messages: RowMessage[]) => rows(messages).map((r) => r.grouped);

describe("grouping and separators", () => {
  it.each([
    ["just inside the window", [msg("1", "p", at(0)), msg("2", "p", at(GROUP_WINDOW_MS - 1))], [false, true]],
    ["at the window's end", [msg("1", "p", at(0)), msg("2", "p", at(GROUP_WINDOW_MS))], [false, false]],
    ["another sender", [msg("1", "p", at(0)), msg("2", "me", at(1000))], [false, false]],
    [
      "a deleted message breaks both sides",
      [msg("1", "p", at(0)), msg("2", "p", at(1000), { deleted: true }), msg("3", "p", at(2000))],
      [false, false, false],
    ],
    ["an unknown time never groups", [msg("1", "p", at(0)), msg("2", "p", "bogus"), msg("3", "p", "bogus")], [false, false, false]],
  ])("%s", (_, messages, expected) => expect(grouped(messages)).toEqual(expected));

  it("midnight brings a separator and ends the group", () => {
    const r = rows([msg("1", "p", local(2026, 2, 14, 23, 58)), msg("2", "p", local(2026, 2, 15, 0, 1)), msg("3", "p", local(2026, 2, 15, 0, 2))]);
    expect(r.map((row) => row.separator)).toEqual(["Вчера", "Сегодня", null]);
    expect(r.map((row) => row.grouped)).toEqual([false, false, true]);
  });

  it("draws no empty separator for an unknown time, and labels the next known day again", () => {
    const r = rows([msg("1", "p", at(0)), msg("2", "p", "bogus"), msg("3", "p", at(1000))]);
    expect(r.map((row) => row.separator)).toEqual(["Сегодня", null, "Сегодня"]);
  });
});

describe("own rows, avatars, freshness and keys", () => {
  const messages = [
    msg("1", "p", at(0)),
    msg("2", "p", at(1000)),
    msg("3", "me", at(2000), { client_id: "c3" }),
    msg("4", "p", at(3000)),
  ];

  it("puts the avatar on the last of each peer run only; a time gap does not end a run", () => {
    const gap = [msg("1", "p", at(0)), msg("2", "p", at(GROUP_WINDOW_MS * 3)), msg("3", "me", at(GROUP_WINDOW_MS * 4))];
    expect(rows(gap).map((r) => r.showAvatar)).toEqual([false, true, false]);
    expect(rows(messages).map((r) => [r.mine, r.showAvatar])).toEqual([
      [false, false],
      [false, true],
      [true, false],
      [false, true],
    ]);
    expect(rows(messages, -1, false).some((r) => r.showAvatar)).toBe(false);
  });

  it("marks rows from the first fresh index on, and keys by client id before id", () => {
    expect(rows(messages, 2).map((r) => r.fresh)).toEqual([false, false, true, true]);
    expect(rows(messages, -1).some((r) => r.fresh)).toBe(false);
    // of rows that arrived together only the newest few enter
    expect(rows(messages, 0).map((r) => r.fresh)).toEqual([false, ...Array(ENTERING_ROWS).fill(true)]);
    expect(rows(messages).map((r) => r.key)).toEqual(["1", "2", "c3", "4"]);
  });
});
