import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { friend } from "./records.fixture";
import { lastSeenAgo, memberSinceDate, presenceText } from "./presence";
import { ProfileModal } from "./ProfileModal";

afterEach(cleanup);

const NOW = Date.parse("2024-06-15T12:00:00Z");
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;

describe("presence texts", () => {
  it.each([
    [30_000, "только что"],
    [-5 * MIN, "только что"],
    [59 * MIN + 59_000, "59 мин назад"],
    [60 * MIN, "1 ч назад"],
    [23 * 60 * MIN + 59 * MIN, "23 ч назад"],
  ])("last seen %i ms ago reads %s", (ms, text) => {
    expect(lastSeenAgo({ last_seen: ago(ms) }, NOW)).toBe(text);
  });

  it("gives the day and month only from a day on, even for an earlier year", () => {
    expect(lastSeenAgo({ last_seen: "2023-06-14T09:00:00Z" }, NOW)).toBe(
      new Date("2023-06-14T09:00:00Z").toLocaleDateString("ru-RU", { day: "numeric", month: "long" }),
    );
    expect(lastSeenAgo({ last_seen: "2023-06-14T09:00:00Z" }, NOW)).not.toMatch(/2023/);
  });

  it("says online whatever last_seen holds, and survives a time that is not one", () => {
    expect(presenceText({ online: true, last_seen: ago(30 * MIN) }, NOW)).toBe("в сети");
    expect(presenceText({ online: false, last_seen: ago(5 * MIN) }, NOW)).toBe("был(а) 5 мин назад");
    expect(presenceText({ online: false, last_seen: "" }, NOW)).toBe("был(а) давно");
    expect(memberSinceDate("2024-02-01T00:00:00Z")).toMatch(/2024/);
  });
});

describe("profile card", () => {
  const props = () => ({ onClose: vi.fn(), onCall: vi.fn(), onRemove: vi.fn() });

  it("shows the friend without banner or empty bio, and each action closes the card", () => {
    const p = props();
    render(<ProfileModal friend={friend("anna", { display_name: "Анна", online: true })} {...p} />);
    const card = document.querySelector(".profile")!;
    expect(card.className).toBe("profile");
    expect(card.getAttribute("data-online")).toBe("true");
    expect(card.firstElementChild!.className).toBe("profile-mast");
    expect(document.querySelector(".profile-bio")).toBe(null);
    expect(screen.getByText("@anna")).toBeTruthy();
    fireEvent.click(screen.getByText("Видео"));
    expect(p.onCall).toHaveBeenCalledWith(true);
    fireEvent.click(screen.getByText("Позвонить"));
    expect(p.onCall).toHaveBeenLastCalledWith(false);
    fireEvent.click(screen.getByText("Удалить из друзей"));
    expect(p.onRemove).toHaveBeenCalledTimes(1);
    expect(p.onClose).toHaveBeenCalledTimes(3);
  });

  it("marks a banner and keeps the bio's line breaks in its paragraph", () => {
    vi.stubGlobal("fetch", vi.fn(() => new Promise(() => {})));
    render(<ProfileModal friend={friend("anna", { banner_id: "b1", bio: "строка\nвторая" })} {...props()} />);
    expect(document.querySelector(".profile")!.className).toBe("profile has-banner");
    expect(document.querySelector(".profile-bio")!.textContent).toBe("строка\nвторая");
  });
});
