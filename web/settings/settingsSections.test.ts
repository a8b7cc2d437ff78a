import { describe, expect, it } from "vitest";
import { SETTINGS_GROUPS, SETTINGS_SECTIONS, navGroups } from "./settingsSections";

describe("section table and groups", () => {
  it("groups every section exactly once, in table order", () => {
    const grouped = SETTINGS_GROUPS.flatMap((group) => group.ids);
    expect(grouped).toEqual(SETTINGS_SECTIONS.map((row) => row.id));
    expect(SETTINGS_SECTIONS).toHaveLength(14);
    expect(SETTINGS_SECTIONS.every((row) => row.title === row.label && row.hint.endsWith("."))).toBe(true);
  });

  it.each([
    [true, ["Аккаунт", 5, "Профиль"], ["Приложение", 4, "Внешний вид"], ["Система", 5, "Запуск и трей"]],
    [false, ["Аккаунт", 5, "Профиль"], ["Приложение", 4, "Внешний вид"], ["Система", 4, "Хранилище"]],
  ])("in the shell: %s, the groups hold [title, count, first]", (inShell, ...expected) => {
    expect(navGroups(inShell).map((g) => [g.title, g.sections.length, g.sections[0].label])).toEqual(expected);
  });
});
