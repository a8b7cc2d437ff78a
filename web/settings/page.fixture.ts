// What the settings tests share: a signed-in user and a fresh page state.
import { cleanup } from "@testing-library/react";
import { afterEach, beforeEach } from "vitest";
import { resetPrefs } from "../foundation/services/prefs";
import type { UserRecord } from "../foundation/types";

export const ME: UserRecord = {
  id: "u1",
  username: "anna",
  display_name: "Анна",
  bio: "",
  avatar_color: "#6d5efc",
  created_at: "2026-12-14T10:00:00Z",
};

/** Every test starts with empty storage and default preferences. */
export function freshPage(): void {
  beforeEach(() => {
    localStorage.clear();
    resetPrefs();
  });
  afterEach(cleanup);
}
