// Presence and membership texts of the profile card.
import type { FriendRecord } from "../foundation/types";

/** The age of `last_seen` in words; an unknown time reads as "давно". */
export function lastSeenAgo(friend: Pick<FriendRecord, "last_seen">, now = Date.now()): string {
  const seen = Date.parse(friend.last_seen);
  if (Number.isNaN(seen)) return "давно";
  const minutes = Math.floor((now - seen) / 60_000);
  if (minutes < 1) return "только что";
  if (minutes < 60) return `${minutes} мин назад`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours} ч назад`;
  return new Date(seen).toLocaleDateString("ru-RU", { day: "numeric", month: "long" });
}

export function presenceText(friend: Pick<FriendRecord, "online" | "last_seen">, now = Date.now()): string {
  return friend.online ? "в сети" : "был(а) " + lastSeenAgo(friend, now);
}

export function memberSinceDate(createdAt: string): string {
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return "";
  return date.toLocaleDateString("ru-RU", { day: "numeric", month: "long", year: "numeric" });
}
