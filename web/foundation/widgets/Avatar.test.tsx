import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Avatar, initials } from "./Avatar";
import { BannerImage } from "./BannerImage";
import { noteBlobCacheCleared } from "../services/blobCacheClears";
import { avatarUrl } from "../services/files";

vi.mock("../services/files", () => ({ avatarUrl: vi.fn() }));

/** Each requested id gets a promise that the test settles by hand. */
const pending = new Map<string, { resolve: (url: string) => void; reject: (e: Error) => void }>();
beforeEach(() => {
  pending.clear();
  vi.mocked(avatarUrl).mockImplementation(
    (id) => new Promise((resolve, reject) => pending.set(id, { resolve, reject })),
  );
});
afterEach(cleanup);

const settle = (id: string, url: string | null) =>
  act(async () => (url === null ? pending.get(id)!.reject(new Error("404")) : pending.get(id)!.resolve(url)));

/** The value jsdom keeps for a style text, for comparing inline styles. */
function normalised(property: "background" | "fontSize", value: string): string {
  const probe = document.createElement("span");
  probe.style[property] = value;
  return probe.style[property];
}

const img = () => document.querySelector("img.avatar") as HTMLImageElement | null;
const placeholder = () => document.querySelector<HTMLElement>("span.avatar");

describe("initials", () => {
  it.each([
    ["  Анна   Мария  Петрова ", "АМ"],
    ["dorin", "DO"],
    ["a", "A"],
    ["", "?"],
    ["   ", "?"],
    ["\u{1F680} launch", "\u{1F680}L"],
    ["\u{1F680}", "\u{1F680}"],
    ["\u{1D54F}\u{1D550}\u{1D551}", "\u{1D54F}\u{1D550}"],
  ])("%j gives %j", (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe("avatar placeholder and presence", () => {
  it("paints the initials on a gradient of the colour, sized from the avatar", () => {
    render(<Avatar name="Анна Петрова" color="#14b8a6" size={116} />);
    const wrap = document.querySelector<HTMLElement>(".avatar-wrap")!;
    expect(wrap.tagName).toBe("SPAN");
    expect([wrap.style.width, wrap.style.height]).toEqual(["116px", "116px"]);
    const face = placeholder()!;
    expect(face.textContent).toBe("АП");
    expect(face.getAttribute("aria-hidden")).toBe("true");
    expect(face.style.background).toBe(
      normalised("background", "linear-gradient(140deg, #14b8a6, color-mix(in srgb, #14b8a6 52%, #000))"),
    );
    expect(parseFloat(face.style.fontSize)).toBeCloseTo(42.92, 2);
    expect(avatarUrl).not.toHaveBeenCalled();
  });

  it.each([
    ["a named colour", "teal", "teal"],
    ["an rgb() colour", "rgb(20, 184, 166)", "rgb(20, 184, 166)"],
    ["a value that loads a URL", "url(https://tracker.example/p.png)", "#6d5efc"],
    ["a value that breaks out of the gradient", "red), url(https://tracker.example/p.png", "#6d5efc"],
    ["a declaration", "red; position: fixed", "#6d5efc"],
    ["no colour at all", undefined, "#6d5efc"],
  ])("uses %s only when it is a plain colour", (_, color, used) => {
    render(<Avatar name="A" color={color as string} />);
    expect(placeholder()!.style.background).toBe(
      normalised("background", `linear-gradient(140deg, ${used}, color-mix(in srgb, ${used} 52%, #000))`),
    );
  });

  it.each([
    [28, undefined, null],
    [28, false, { on: false, size: 9, border: 2 }],
    [116, true, { on: true, size: 31.32, border: 6.38 }],
  ])("size %i with online %s shows the matching presence dot", (size, online, dot) => {
    render(<Avatar name="A" color="#000" size={size} online={online} />);
    const el = document.querySelector<HTMLElement>(".presence-dot");
    if (dot === null) return expect(el).toBeNull();
    expect(el!.classList.contains("on")).toBe(dot.on);
    expect(parseFloat(el!.style.width)).toBeCloseTo(dot.size, 2);
    expect(parseFloat(el!.style.height)).toBeCloseTo(dot.size, 2);
    expect(parseFloat(el!.style.borderWidth)).toBeCloseTo(dot.border, 2);
  });

  it("is a button named by its label when clickable, with the caller's class and style over its size", () => {
    const onClick = vi.fn();
    render(<Avatar name="A" color="#000" size={40} className="me" style={{ width: 50 }} label="Профиль: A" onClick={onClick} />);
    const wrap = screen.getByRole<HTMLButtonElement>("button", { name: "Профиль: A" });
    expect([wrap.tagName, wrap.type, wrap.className]).toEqual(["BUTTON", "button", "avatar-wrap clickable-avatar me"]);
    expect([wrap.style.width, wrap.style.height]).toEqual(["50px", "40px"]);
    fireEvent.click(wrap);
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});

describe("avatar picture", () => {
  it("shows the initials until the picture arrives, and keeps them when it fails", async () => {
    const { rerender } = render(<Avatar name="Dorin" color="#000" avatarId="a1" />);
    expect(placeholder()!.textContent).toBe("DO");
    await settle("a1", "blob:a1");
    expect([img()!.getAttribute("src"), img()!.alt, img()!.draggable]).toEqual(["blob:a1", "", false]);
    expect(placeholder()).toBeNull();

    rerender(<Avatar name="Dorin" color="#000" avatarId="a2" />);
    expect(img()!.getAttribute("src")).toBe("blob:a1"); // the old picture stays until the new one is there
    await settle("a2", null);
    expect(img()).toBeNull();
    expect(placeholder()!.textContent).toBe("DO");
  });

  it("fetches its picture again after a clear of the file cache revoked it", async () => {
    render(<Avatar name="Dorin" color="#000" avatarId="a1" />);
    await settle("a1", "blob:first");
    pending.delete("a1");
    act(() => noteBlobCacheCleared());
    await settle("a1", "blob:second");
    expect(img()!.getAttribute("src")).toBe("blob:second");
  });

  it("ignores a picture that arrives after its id changed or was cleared", async () => {
    const { rerender } = render(<Avatar name="Dorin" color="#000" avatarId="old" />);
    rerender(<Avatar name="Dorin" color="#000" avatarId="new" />);
    await settle("new", "blob:new");
    await settle("old", "blob:old");
    expect(img()!.getAttribute("src")).toBe("blob:new");

    rerender(<Avatar name="Dorin" color="#000" avatarId="" />);
    expect(img()).toBeNull();
    rerender(<Avatar name="Dorin" color="#000" avatarId="later" />);
    rerender(<Avatar name="Dorin" color="#000" avatarId={null} />);
    await settle("later", "blob:later");
    expect(img()).toBeNull();
  });
});

describe("banner image", () => {
  it("renders nothing until its picture arrives, nothing on failure, and the picture with its classes", async () => {
    const { container, rerender } = render(<BannerImage id={null} />);
    expect(container.innerHTML).toBe("");
    rerender(<BannerImage id="b1" className="profile-banner" />);
    expect(container.innerHTML).toBe("");
    await settle("b1", "blob:b1");
    const banner = container.querySelector("img")!;
    expect([banner.className, banner.getAttribute("src"), banner.alt, banner.draggable]).toEqual([
      "banner-img profile-banner", "blob:b1", "", false,
    ]);
    rerender(<BannerImage id="b2" />);
    await settle("b2", null);
    expect(container.innerHTML).toBe("");
  });
});
