import { describe, expect, it } from "vitest";
import type { SearchUserRecord } from "../foundation/types";
import { ME, friend } from "./records.fixture";
import { chatCycleOrder, compareFriends } from "./friends";
import { buildSections, emptyState } from "./sidebarSections";

const found = (id: string): SearchUserRecord => ({ ...friend(id), online: false });

const FRIENDS = [
  friend("z-in", { display_name: "Зоя", status: "pending", direction: "incoming" }),
  friend("boris", { display_name: "Борис", online: true, unread: 3 }),
  friend("anna", { display_name: "Анна", online: true, unread: 1 }),
  friend("yana", { display_name: "Яна", unread: 1 }),
  friend("vera", { display_name: "Вера" }),
  friend("a-in", { display_name: "Алла", status: "pending", direction: "incoming" }),
  friend("out", { display_name: "Олег", status: "pending", direction: "outgoing" }),
];

const layout = (query: string, results: SearchUserRecord[] = []) =>
  buildSections(FRIENDS, query, results, ME).map((s) => [s.id, s.rows.map((r) => r.id)]);

describe("sidebar sections", () => {
  it.each([
    [
      "no query: every section, requests in the server's order",
      "",
      [],
      [
        ["incoming", ["z-in", "a-in"]],
        ["online", ["anna", "boris"]],
        ["offline", ["yana", "vera"]],
        ["outgoing", ["out"]],
      ],
    ],
    ["a one-letter query filters locally, by name or user name", "а", [], [["incoming", ["a-in"]], ["online", ["anna"]], ["offline", ["yana", "vera"]]]],
    ["a user-name match", "bor", [], [["online", ["boris"]]]],
    [
      "search results without friends, requests or me",
      "zz",
      [found("anna"), found("out"), found("z-in"), found("me"), found("new")],
      [["others", ["new"]]],
    ],
  ])("%s", (_title, query, results, expected) => {
    expect(layout(query, results)).toEqual(expected);
  });

  it("gives the titles and count classes", () => {
    const sections = buildSections(FRIENDS, "", [found("new")], ME);
    expect(sections.map((s) => [s.title, s.countClass])).toEqual([
      ["Заявки в друзья", "section-count"],
      ["В сети", "section-count quiet"],
      ["Не в сети", "section-count quiet"],
      ["Отправленные заявки", null],
      ["Другие пользователи", "section-count quiet"],
    ]);
  });

  it.each([
    ["one request and no friends", [friend("a", { status: "pending", direction: "incoming" })], "", false, "no-friends"],
    ["friends and no query", FRIENDS, "", false, null],
    ["a one-letter query without a match", FRIENDS, "щ", false, "no-match"],
    ["a query while the search runs", FRIENDS, "щщ", true, null],
  ])("empty state with %s", (_title, friends, query, searching, kind) => {
    const sections = buildSections(friends, query, [], ME);
    expect(emptyState(friends, query, sections, searching)?.kind ?? null).toBe(kind);
  });

  it("words the no-match text with the two-letter hint only for short queries", () => {
    expect(emptyState([], "щ", [], false)?.text).toBe(
      "По запросу «щ» никого нет — введите хотя бы два символа для поиска по серверу.",
    );
    expect(emptyState([], "щщ", [], false)?.text).toBe("По запросу «щщ» никого нет.");
  });
});

describe("friends order", () => {
  it("puts unread first but never orders two unread friends by their counts", () => {
    const names = (list: typeof FRIENDS) => list.map((f) => f.display_name);
    const boris = friend("b", { display_name: "Борис", unread: 3 });
    const anna = friend("a", { display_name: "Анна", unread: 1 });
    expect(names([boris, anna].sort(compareFriends))).toEqual(["Анна", "Борис"]);
    const yana = friend("y", { display_name: "Яна", unread: 1 });
    expect(names([{ ...anna, unread: 0 }, yana].sort(compareFriends))).toEqual(["Яна", "Анна"]);
  });

  it("cycles through accepted friends, online ones first", () => {
    expect(chatCycleOrder(FRIENDS).map((f) => f.id)).toEqual(["anna", "boris", "yana", "vera"]);
  });
});
