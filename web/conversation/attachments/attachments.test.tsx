import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setPref } from "../../foundation/services/prefs";
import type { AttachmentRecord } from "../../foundation/types";
import { FileAttachment } from "./FileAttachment";
import { GifAttachment } from "./GifAttachment";
import { ImageAttachment } from "./ImageAttachment";
import { RoundAttachment } from "./RoundAttachment";
import { StickerAttachment } from "./StickerAttachment";
import { VideoAttachment } from "./VideoAttachment";
import { VoiceAttachment } from "./VoiceAttachment";
import { askedFor, holdFiles, settleFile } from "../../foundation/services/files.fixture";
import { useFileUrl } from "./useFileUrl";

vi.mock("../../foundation/services/files", () => ({ fileUrl: vi.fn(), avatarUrl: vi.fn(() => new Promise(() => {})) }));

beforeEach(() => {
  holdFiles();
  localStorage.clear();
  setPref("autoDownloadImages", true);
});
afterEach(cleanup);

const att = (extra: Partial<AttachmentRecord> = {}): AttachmentRecord => ({
  id: "f1",
  filename: "photo.png",
  mime: "image/png",
  size: 2048,
  ...extra,
});
const $ = (selector: string) => document.querySelector<HTMLElement>(selector);

describe("useFileUrl", () => {
  it("starts afresh for a new id and drops the answer for the old one", async () => {
    const { result, rerender } = renderHook(({ id }) => useFileUrl(id), { initialProps: { id: "a" as string | null } });
    await settleFile("a", "blob:a");
    expect(result.current).toEqual({ url: "blob:a", failed: false });
    rerender({ id: "b" });
    expect(result.current).toEqual({ url: null, failed: false });
    rerender({ id: "c" });
    await settleFile("b", "blob:b"); // late: c is asked for now
    expect(result.current).toEqual({ url: null, failed: false });
    await settleFile("c", null);
    expect(result.current).toEqual({ url: null, failed: true });
    rerender({ id: null });
    expect(result.current).toEqual({ url: null, failed: false });
    expect(askedFor()).toEqual(["a", "b", "c"]);
  });
});

describe("ImageAttachment", () => {
  it("goes from the loading placeholder to the picture, which opens on a click", async () => {
    const onOpen = vi.fn();
    render(<ImageAttachment att={att()} onOpen={onOpen} />);
    expect(screen.getByRole("progressbar", { name: "Загрузка картинки" }).className).toBe("att-placeholder skel");
    await settleFile("f1", "blob:img");
    const img = $("img.att-image") as HTMLImageElement;
    expect([img.getAttribute("src"), img.alt, img.getAttribute("loading")]).toEqual(["blob:img", "photo.png", "lazy"]);
    expect($(".att-placeholder")).toBeNull();
    fireEvent.click(img);
    expect(onOpen).toHaveBeenCalledWith("blob:img");
  });

  it("shows a cleaned name and keeps the sender's for saving", async () => {
    render(<ImageAttachment att={att({ filename: "a\u202Eb.png" })} onOpen={() => {}} />);
    await settleFile("f1", "blob:img");
    const img = $("img.att-image") as HTMLImageElement;
    expect([img.alt, img.dataset.filename]).toEqual(["a\ufffdb.png", "a\u202Eb.png"]);
  });

  it("says so when the picture cannot be fetched", async () => {
    render(<ImageAttachment att={att()} onOpen={() => {}} />);
    await settleFile("f1", null);
    expect($(".att-placeholder")!.textContent).toBe("Картинка не загрузилась");
    expect($("img")).toBeNull();
  });

  it("a file that is no picture the browser can draw shows the failure state, not a broken image", async () => {
    render(<ImageAttachment att={att({ filename: "logo.svg", mime: "image/svg+xml" })} onOpen={() => {}} />);
    await settleFile("f1", "blob:svg");
    fireEvent.error($("img.att-image")!);
    expect($("img")).toBeNull();
    expect($(".att-placeholder")!.textContent).toBe("Картинка не загрузилась");
  });

  it("with automatic download off, fetches nothing until asked; a later change of the preference leaves it", async () => {
    setPref("autoDownloadImages", false);
    render(<ImageAttachment att={att()} onOpen={() => {}} />);
    act(() => void setPref("autoDownloadImages", true));
    const button = $("button.att-placeholder")!;
    expect(button.textContent).toBe("Показать картинку");
    expect(askedFor()).toEqual([]);
    fireEvent.click(button);
    expect(askedFor()).toEqual(["f1"]);
    await settleFile("f1", "blob:img");
    expect($("img.att-image")).not.toBeNull();
  });
});

/** A stand-in for the audio element: jsdom plays nothing. */
class FakeAudio extends EventTarget {
  static made: FakeAudio[] = [];
  currentTime = 0;
  duration = NaN;
  paused = true;
  refuse = false;
  constructor(readonly src: string) {
    super();
    FakeAudio.made.push(this);
  }
  play() {
    if (this.refuse) return Promise.reject(new Error("NotAllowedError"));
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
  tick(seconds: number) {
    this.currentTime = seconds;
    this.dispatchEvent(new Event("timeupdate"));
  }
}

describe("VoiceAttachment", () => {
  beforeEach(() => {
    FakeAudio.made = [];
    vi.stubGlobal("Audio", FakeAudio);
  });

  const voice = att({ id: "v1", filename: "voice.webm", mime: "audio/webm", duration_ms: 42_000 });
  const time = () => $(".voice-time")!.textContent;
  const lit = () => Array.from(document.querySelectorAll(".voice-bars i")).map((bar) => bar.className);
  const bars = () => $(".voice-bars")!;

  function pointAt(fraction: number) {
    vi.spyOn(bars(), "getBoundingClientRect").mockReturnValue({ left: 100, width: 200 } as DOMRect);
    fireEvent.click(bars(), { clientX: 100 + 200 * fraction });
  }

  it("shows its length, plays, seeks without starting and returns to the start at its end", async () => {
    render(<VoiceAttachment att={voice} />);
    const play = $("button.voice-play") as HTMLButtonElement;
    expect(play.disabled).toBe(true);
    expect(time()).toBe("0:42");
    expect(document.querySelectorAll(".voice-bars i")).toHaveLength(30);
    await settleFile("v1", "blob:v1");
    expect(play.disabled).toBe(false);
    expect(FakeAudio.made).toHaveLength(0); // made on the first play or seek only

    pointAt(0.5);
    const audio = FakeAudio.made[0];
    expect([audio.src, audio.currentTime, audio.paused]).toEqual(["blob:v1", 21, true]);
    expect(time()).toBe("0:21");
    expect(lit().filter((c) => c === "on")).toHaveLength(16); // bars 0..15

    await act(async () => fireEvent.click(play));
    expect(play.getAttribute("aria-label")).toBe("Пауза");
    audio.duration = 40; // the element's own length wins once known
    act(() => audio.tick(30));
    expect(time()).toBe("0:30");
    expect(lit()[23]).toBe("on at");
    expect(lit()[24]).toBe("");

    act(() => void audio.dispatchEvent(new Event("ended")));
    expect(time()).toBe("0:42");
    expect(lit().filter(Boolean)).toEqual(["on"]);
    expect(play.getAttribute("aria-label")).toBe("Воспроизвести голосовое");
  });

  it("clears the playing state when playback is refused, and shows 0:00 without a length", async () => {
    render(<VoiceAttachment att={att({ id: "v2", mime: "audio/ogg" })} />);
    expect(time()).toBe("0:00");
    await settleFile("v2", "blob:v2");
    pointAt(0.5); // no length known: the seek does nothing
    FakeAudio.made[0].refuse = true;
    expect(FakeAudio.made[0].currentTime).toBe(0);
    await act(async () => fireEvent.click($("button.voice-play")!));
    expect($("button.voice-play")!.title).toBe("Воспроизвести");
  });

  it("pauses its audio when it goes away", async () => {
    const { unmount } = render(<VoiceAttachment att={voice} />);
    await settleFile("v1", "blob:v1");
    await act(async () => fireEvent.click($("button.voice-play")!));
    unmount();
    expect(FakeAudio.made[0].paused).toBe(true);
  });
});

describe("stickers, GIFs and videos", () => {
  it.each([
    ["a sticker without a picture", <StickerAttachment att={att({ mime: "application/x-tgsticker", emoji: "🐱" })} />, "🐱"],
    ["one without an emoji either", <StickerAttachment att={att({ mime: "application/x-tgsticker" })} />, "🙂"],
  ])("%s shows its emoji and fetches nothing", (_, element, emoji) => {
    render(element);
    expect($(".att-sticker.fallback .sticker-emoji")!.textContent).toBe(emoji);
    expect($(".att-sticker.fallback")!.title).toBe("photo.png");
    expect(askedFor()).toEqual([]);
  });

  it.each([
    ["image sticker", <StickerAttachment att={att({ mime: "image/webp", width: 512, height: 512, emoji: "🐱" })} />, ".att-sticker.skel", "Загрузка стикера", [180, 180], "img.att-sticker"],
    ["video sticker", <StickerAttachment att={att({ mime: "video/webm" })} />, ".att-sticker.skel", "Загрузка стикера", [180, 112], "video.att-sticker"],
    ["GIF", <GifAttachment att={att({ mime: "video/mp4", width: 480, height: 270 })} />, ".att-placeholder.skel", "Загрузка GIF", [320, 180], ".att-gif video"],
    ["video", <VideoAttachment att={att({ mime: "video/mp4", width: 1920, height: 1080 })} />, ".att-placeholder.skel", "Загрузка видео", [340, 191], "video.att-video"],
  ])("%s: a placeholder of its box, then the medium; a failure keeps the placeholder", async (_, element, skel, label, [w, h], medium) => {
    const first = render(element);
    const placeholder = screen.getByRole("progressbar", { name: label });
    expect([placeholder.matches(skel), placeholder.style.width, placeholder.style.height]).toEqual([true, `${w}px`, `${h}px`]);
    await settleFile("f1", "blob:m");
    expect($(medium)!.getAttribute("src")).toBe("blob:m");
    first.unmount();

    holdFiles();
    render(element);
    await settleFile("f1", null);
    expect($(skel)).not.toBeNull();
  });

  it("GIFs loop silently with their tag; videos preload metadata only", async () => {
    render(
      <>
        <GifAttachment att={att({ id: "g" })} />
        <VideoAttachment att={att({ id: "v" })} />
      </>,
    );
    await settleFile("g", "blob:g");
    await settleFile("v", "blob:v");
    const gif = $(".att-gif video") as HTMLVideoElement;
    expect([gif.loop, gif.muted, gif.autoplay, $(".media-tag")!.textContent]).toEqual([true, true, true, "GIF"]);
    const video = $("video.att-video") as HTMLVideoElement;
    expect([video.controls, video.preload]).toEqual([true, "metadata"]);
  });
});

describe("RoundAttachment", () => {
  it("plays and pauses on a click, with its time and the play mark while paused", async () => {
    const play = vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(function (this: HTMLMediaElement) {
      this.dispatchEvent(new Event("play"));
      return Promise.resolve();
    });
    const pause = vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(function (this: HTMLMediaElement) {
      this.dispatchEvent(new Event("pause"));
    });
    render(<RoundAttachment att={att({ mime: "video/mp4", duration_ms: 7400 })} />);
    expect(screen.getByRole("progressbar", { name: "Загрузка кружка" }).className).toBe("att-round skel");
    await settleFile("f1", "blob:r");
    expect($(".round-time")!.textContent).toBe("0:07");
    expect($(".round-play")).not.toBeNull();
    await act(async () => fireEvent.click($(".att-round")!));
    expect(play).toHaveBeenCalledTimes(1);
    expect($(".round-play")).toBeNull();
    await act(async () => fireEvent.click($(".att-round")!));
    expect(pause).toHaveBeenCalledTimes(1);
    expect($(".round-play")).not.toBeNull();
  });

  it("shows no time without a length", async () => {
    render(<RoundAttachment att={att({ mime: "video/mp4" })} />);
    await settleFile("f1", "blob:r");
    expect($(".round-time")).toBeNull();
  });
});

describe("FileAttachment", () => {
  it("names the file, its type and size, and offers the download once fetched", async () => {
    render(<FileAttachment att={att({ filename: "report.pdf", size: 1536 })} />);
    expect($(".att-ext")!.textContent).toBe("pdf");
    expect($(".att-file-text")!.textContent).toBe("report.pdf2 КБ");
    const link = $("a.icon-btn") as HTMLAnchorElement;
    expect([link.hasAttribute("href"), link.style.pointerEvents, link.style.opacity]).toEqual([false, "none", "0.4"]);
    expect(screen.getByRole("link", { name: "Скачать report.pdf" })).toBe(link); // also before it has an address
    await settleFile("f1", "blob:file");
    expect([link.getAttribute("href"), link.getAttribute("download"), link.style.pointerEvents]).toEqual(["blob:file", "report.pdf", ""]);
  });

  it("keeps the link inactive when the fetch fails, and draws no extension for a name without one", async () => {
    render(<FileAttachment att={att({ filename: "README" })} />);
    await settleFile("f1", null);
    expect($("a.icon-btn")!.hasAttribute("href")).toBe(false);
    expect($(".att-ext")).toBeNull();
  });

  it("draws the badge from the shown name, not from one an override turns around", () => {
    render(<FileAttachment att={att({ filename: "scan.\u202Egnp" })} />);
    expect([$(".att-ext")!.textContent, $("strong")!.textContent]).toEqual(["\ufffdgnp", "scan.\ufffdgnp"]);
    expect($("a.icon-btn")!.getAttribute("download")).toBe("scan.\u202Egnp");
  });
});
