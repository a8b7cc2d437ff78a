import { describe, expect, it } from "vitest";
import type { TelegramDialogRecord } from "../foundation/types";
import { DIALOG_COLORS, dialogColor, dialogLastText, dialogQuery, filterDialogs } from "./dialogs";

const dialog = (id: string, title: string, username: string | null = null, fields: Partial<TelegramDialogRecord> = {}): TelegramDialogRecord => ({
  id, title, kind: "user", username, avatar_id: null, unread: 0, last_text: "", last_date: "2026-01-01T00:00:00Z", last_outgoing: false, ...fields,
});

describe("dialogColor", () => {
  it.each([
    ["12", "#7bc862"],
    ["1", "#e17076"],
    ["", "#e17076"],
  ])("%j gets %s", (id, color) => expect(dialogColor(id)).toBe(color));

  it("stays an unsigned 32-bit hash for long ids and always picks one of the seven", () => {
    // 31^k overflows doubles' exact range quickly: a plain float sum would drift
    const id = "-1001234567890123456789";
    let h = 0n;
    for (const c of id) h = (h * 31n + BigInt(c.charCodeAt(0))) % 2n ** 32n;
    expect(dialogColor(id)).toBe(DIALOG_COLORS[Number(h % 7n)]);
    expect(dialogColor(id)).toBe(dialogColor(id));
  });
});

describe("dialogLastText", () => {
  it.each([
    [{ last_text: "привет", last_outgoing: true }, "Вы: привет"],
    [{ last_text: "привет", last_outgoing: false }, "привет"],
    [{ last_text: "", last_outgoing: true }, "нет сообщений"],
  ])("%j -> %j", (fields, text) => expect(dialogLastText(dialog("1", "t", null, fields))).toBe(text));
});

describe("search", () => {
  const list = [dialog("1", "Алиса", "alice"), dialog("2", "Новости Мира"), dialog("3", "Работа", "WORKchat"), dialog("4", "Мирон", null)];
  it.each([
    ["", ["1", "2", "3", "4"]],
    ["   ", ["1", "2", "3", "4"]],
    ["  МИР ", ["2", "4"]],
    ["Work", ["3"]],
    ["ali", ["1"]],
    ["zzz", []],
  ])("%j lists %j in list order", (text, ids) => {
    expect(filterDialogs(list, dialogQuery(text)).map((d) => d.id)).toEqual(ids);
  });
});
