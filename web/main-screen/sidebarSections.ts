// The sidebar's list, section by section, for the friends and the search as they stand.
import type { FriendRecord, SearchUserRecord, UserRecord } from "../foundation/types";
import { compareFriends, matchesQuery } from "./friends";

type SectionId = "incoming" | "online" | "offline" | "outgoing" | "others";

export interface Section {
  id: SectionId;
  title: string;
  /** Class of the count beside the title, or null for no count. */
  countClass: string | null;
  rows: (FriendRecord | SearchUserRecord)[];
}

export function buildSections(
  friends: FriendRecord[],
  query: string,
  results: SearchUserRecord[],
  me: UserRecord,
): Section[] {
  const shown = query ? friends.filter((f) => matchesQuery(f, query)) : friends;
  const accepted = shown.filter((f) => f.status === "accepted");
  const pending = (direction: FriendRecord["direction"]) =>
    shown.filter((f) => f.status === "pending" && f.direction === direction);
  const known = new Set(friends.map((f) => f.id));
  const sections: Section[] = [
    { id: "incoming", title: "Заявки в друзья", countClass: "section-count", rows: pending("incoming") },
    { id: "online", title: "В сети", countClass: "section-count quiet", rows: accepted.filter((f) => f.online).sort(compareFriends) },
    { id: "offline", title: "Не в сети", countClass: "section-count quiet", rows: accepted.filter((f) => !f.online).sort(compareFriends) },
    { id: "outgoing", title: "Отправленные заявки", countClass: null, rows: pending("outgoing") },
    {
      id: "others",
      title: "Другие пользователи",
      countClass: "section-count quiet",
      rows: results.filter((u) => !known.has(u.id) && u.id !== me.id),
    },
  ];
  return sections.filter((s) => s.rows.length > 0);
}

export const FRIENDS_FAILED = "Не удалось загрузить список друзей.";

/** The empty-state text under the sections, or null when none applies. */
export function emptyState(
  friends: FriendRecord[],
  query: string,
  sections: Section[],
  searching: boolean,
  failed = false,
): { kind: "no-friends" | "no-match" | "failed"; text: string } | null {
  if (!query) {
    if (friends.some((f) => f.status === "accepted")) return null;
    // a list that never came is not an empty one
    if (failed && friends.length === 0) return { kind: "failed", text: FRIENDS_FAILED };
    return {
      kind: "no-friends",
      text: "Список друзей пуст. Найдите человека по имени или логину — и отправьте заявку.",
    };
  }
  if (sections.length > 0 || searching) return null;
  const hint = query.length < 2 ? " — введите хотя бы два символа для поиска по серверу" : "";
  return { kind: "no-match", text: `По запросу «${query}» никого нет${hint}.` };
}
