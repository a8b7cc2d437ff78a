import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getPrefs, resetPrefs, setPref } from "../foundation/services/prefs";
import type { FriendRecord } from "../foundation/types";
import { ME, friend } from "./records.fixture";
import { FriendsSidebar, type FriendsSidebarProps } from "./FriendsSidebar";

const FRIENDS: FriendRecord[] = [
  friend("anna", { display_name: "Анна", online: true, unread: 100 }),
  friend("boris", { display_name: "Борис", unread: 99 }),
  friend("vera", { display_name: "Вера", status: "pending", direction: "incoming" }),
];

function renderSidebar(props: Partial<FriendsSidebarProps> = {}) {
  const all: FriendsSidebarProps = {
    me: ME,
    friends: FRIENDS,
    activeId: "anna",
    connected: true,
    typingIds: new Set(["boris"]),
    searchRef: createRef(),
    onSelect: vi.fn(),
    onAddFriend: vi.fn(async () => {}),
    onAccept: vi.fn(async () => {}),
    onDecline: vi.fn(async () => {}),
    onOpenSettings: vi.fn(),
    onLogout: vi.fn(),
    onNotice: vi.fn(),
    telegramUnread: 0,
    onSource: vi.fn(),
    ...props,
  };
  render(<FriendsSidebar {...all} />);
  return all;
}

function stubSearch(answers: Record<string, unknown[]>) {
  const fetch = vi.fn(async (url: string) => {
    const q = new URL(url).searchParams.get("q") ?? "";
    return new Response(JSON.stringify(answers[q] ?? []), { status: 200 });
  });
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

const found = (id: string, name: string) => ({ ...friend(id, { display_name: name }), online: true });
const typeQuery = (text: string) => fireEvent.change(screen.getByLabelText("Поиск людей"), { target: { value: text } });

beforeEach(() => resetPrefs());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("friends sidebar", () => {
  it("draws friend rows with selection, typing, presence and capped badges", () => {
    const props = renderSidebar();
    const anna = document.querySelector('[data-friend-id="anna"]')!;
    expect(anna.className).toBe("row clickable active unread");
    expect(anna.getAttribute("aria-current")).toBe("true");
    expect(within(anna as HTMLElement).getByText("в сети").className).toBe("row-sub is-online");
    expect(anna.querySelector(".badge")!.textContent).toBe("99+");
    const boris = document.querySelector('[data-friend-id="boris"]')!;
    expect(boris.querySelector(".row-sub")!.className).toBe("row-sub is-typing");
    expect(boris.querySelector(".badge")!.textContent).toBe("99");
    fireEvent.click(boris);
    expect(props.onSelect).toHaveBeenCalledWith("boris");
    // the own unread total on the source tab
    expect(screen.getByRole("button", { name: /Merovin/ }).querySelector(".badge")!.textContent).toBe("99+");
  });

  it("accepts and declines requests without waiting, and shows the connection state", () => {
    const props = renderSidebar({ connected: false, onDecline: vi.fn(async () => Promise.reject(new Error("x"))) });
    fireEvent.click(screen.getByLabelText("Принять заявку от Вера"));
    fireEvent.click(screen.getByLabelText("Отклонить заявку от Вера"));
    expect(props.onAccept).toHaveBeenCalledWith("vera");
    expect(props.onDecline).toHaveBeenCalledWith("vera");
    expect(document.querySelector(".conn")!.className).toBe("conn off");
    expect(document.querySelector(".conn")!.textContent).toBe("переподключение…");
  });

  it("asks the server after a 250 ms pause, only from two characters, and drops an answer to an older query", async () => {
    vi.useFakeTimers();
    let release: () => void = () => {};
    const slow = new Promise<void>((r) => (release = r));
    const fetch = vi.fn(async (url: string) => {
      const q = new URL(url).searchParams.get("q");
      if (q === "ol") await slow;
      return new Response(JSON.stringify(q === "ol" ? [found("old", "Старый")] : [found("new", "Олег")]), { status: 200 });
    });
    vi.stubGlobal("fetch", fetch);
    renderSidebar();
    typeQuery("о");
    await act(async () => void vi.advanceTimersByTime(300));
    expect(fetch).not.toHaveBeenCalled();
    typeQuery(" ol ");
    await act(async () => void vi.advanceTimersByTime(249));
    expect(fetch).not.toHaveBeenCalled();
    await act(async () => void vi.advanceTimersByTime(1));
    typeQuery("ole");
    await act(async () => void vi.advanceTimersByTime(250));
    release();
    await act(async () => void (await vi.runAllTimersAsync()));
    expect(fetch.mock.calls.map(([u]) => new URL(u as string).searchParams.get("q"))).toEqual(["ol", "ole"]);
    expect(screen.queryByText("Старый")).toBe(null);
    expect(screen.getByText("Олег")).toBeTruthy();
    expect(document.querySelector(".search-spinner")).toBe(null);
  });

  it("sends a friend request, then clears the search; a failure keeps it and says why", async () => {
    stubSearch({ ol: [found("oleg", "Олег")] });
    const onAddFriend = vi.fn().mockRejectedValueOnce(new Error("Уже отправлена")).mockResolvedValueOnce(undefined);
    const props = renderSidebar({ onAddFriend });
    typeQuery("ol");
    const add = await screen.findByLabelText("Добавить Олег в друзья", {}, { timeout: 2000 });
    await act(async () => void fireEvent.click(add));
    expect(props.onNotice).toHaveBeenLastCalledWith("Уже отправлена", true);
    expect((screen.getByLabelText("Поиск людей") as HTMLInputElement).value).toBe("ol");
    await act(async () => void fireEvent.click(screen.getByLabelText("Добавить Олег в друзья")));
    expect(onAddFriend).toHaveBeenCalledWith("oleg");
    expect(props.onNotice).toHaveBeenLastCalledWith("Заявка отправлена: Олег");
    expect((screen.getByLabelText("Поиск людей") as HTMLInputElement).value).toBe("");
  });

  it("clears the query with Escape and with its button; blanks show the button but filter nothing", () => {
    stubSearch({});
    renderSidebar();
    typeQuery("   ");
    expect(screen.getByLabelText("Очистить поиск")).toBeTruthy();
    expect(document.querySelectorAll("[data-friend-id]")).toHaveLength(2);
    typeQuery("анн");
    expect(document.querySelectorAll("[data-friend-id]")).toHaveLength(1);
    fireEvent.keyDown(screen.getByLabelText("Поиск людей"), { key: "Escape" });
    expect(document.querySelectorAll("[data-friend-id]")).toHaveLength(2);
    expect(document.querySelector(".search-kbd")!.textContent).toBe("CtrlK");
  });

  it.each([
    ["ArrowRight", false, 306, 314],
    ["ArrowRight", true, 450, 460],
    ["ArrowLeft", false, 236, 232],
    ["Home", false, 400, 306],
  ])("the width handle's %s (shift %s) from %i gives %i, stored", (key, shiftKey, from, to) => {
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(1400);
    setPref("sidebarWidth", from);
    renderSidebar();
    const handle = screen.getByRole("separator");
    fireEvent.keyDown(handle, { key, shiftKey });
    expect(handle.getAttribute("aria-valuenow")).toBe(String(to));
    expect(getPrefs().sidebarWidth).toBe(to);
    expect(document.documentElement.style.getPropertyValue("--sidebar-w")).toBe(to + "px");
  });
});
