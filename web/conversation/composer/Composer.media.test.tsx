// The composer's attachments: picked, pasted and dropped files, voice
// recordings, and which conversation they go to.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AttachmentRecord } from "../../foundation/types";
import { Composer, type ComposerProps } from "./Composer";

const upload = vi.hoisted(() => vi.fn());
vi.mock("../../foundation/services/files", () => ({ uploadFile: upload }));

interface Pending {
  name: string;
  durationMs: number | null;
  content: Blob;
  progress: (v: number) => void;
  resolve: (a: AttachmentRecord) => void;
}
let pending: Pending[];

const att = (id: string): AttachmentRecord => ({ id, filename: id, mime: "x", size: 1 });
const settle = () => act(async () => {});

function renderComposer(props: Partial<ComposerProps> = {}) {
  const handlers = { onSendText: vi.fn(), onSendAttachment: vi.fn(), onTyping: vi.fn(), onError: vi.fn() };
  const all = { peerName: "Аня", ...handlers, ...props };
  const view = render(<Composer {...all} />);
  return { ...handlers, rerender: (next: Partial<ComposerProps>) => view.rerender(<Composer {...all} {...next} />), unmount: view.unmount };
}

beforeEach(() => {
  pending = [];
  upload.mockReset();
  upload.mockImplementation(
    (content: Blob, name: string, durationMs: number | null, progress: (v: number) => void) =>
      new Promise<AttachmentRecord>((resolve) => pending.push({ content, name, durationMs, progress, resolve })),
  );
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const chips = () => [...document.querySelectorAll(".upload-chip")].map((c) => c.textContent);
const fileOf = (name: string, type: string) => new File(["data"], name, { type });

describe("files from the picker, the clipboard and a drop", () => {
  it("uploads picked files with a moving chip and lets the same file be picked again", async () => {
    const { onSendAttachment } = renderComposer();
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    expect(input.multiple).toBe(true);
    const click = vi.spyOn(input, "click");
    fireEvent.click(screen.getByLabelText("Прикрепить файл"));
    expect(click).toHaveBeenCalled();

    fireEvent.change(input, { target: { files: [fileOf("photo.jpg", "image/jpeg")] } });
    expect(input.value).toBe("");
    await settle();
    expect(chips()).toEqual(["photo.jpg0%"]);
    act(() => pending[0].progress(0.376));
    expect(chips()).toEqual(["photo.jpg38%"]);
    expect(document.querySelector<HTMLElement>(".upload-bar i")!.style.width).toBe("38%");
    pending[0].resolve(att("P"));
    await settle();
    expect(onSendAttachment.mock.calls).toEqual([[att("P"), "image"]]);
    expect(chips()).toEqual([]);
  });

  it.each([
    ["a screenshot", "image", fileOf("image.png", "image/png")],
    ["a PDF", "file", fileOf("doc.pdf", "application/pdf")],
  ])("a pasted %s is sent as %s and the paste inserts nothing", async (_, kind, file) => {
    const { onSendAttachment } = renderComposer();
    const area = screen.getByLabelText("Сообщение для Аня");
    const kept = fireEvent.paste(area, { clipboardData: { files: [file] } });
    expect(kept).toBe(false);
    await settle();
    pending[0].resolve(att("X"));
    await settle();
    expect(onSendAttachment.mock.calls).toEqual([[att("X"), kind]]);
  });

  it("a paste without files keeps its default", () => {
    renderComposer();
    const area = screen.getByLabelText("Сообщение для Аня");
    expect(fireEvent.paste(area, { clipboardData: { files: [] } })).toBe(true);
    expect(upload).not.toHaveBeenCalled();
  });

  it("shows the drop hint while files are dragged over the page and uploads a drop anywhere", async () => {
    const { onSendAttachment } = renderComposer();
    const files = { types: ["Files"], files: [] as File[] };
    const hint = () => document.querySelector(".drop-hint")?.textContent ?? null;
    expect(fireEvent.dragEnter(document.body, { dataTransfer: { types: ["text/plain"] } })).toBe(true);
    expect(hint()).toBeNull();
    expect(fireEvent.dragEnter(document.body, { dataTransfer: files })).toBe(false);
    fireEvent.dragEnter(document.body, { dataTransfer: files });
    expect(hint()).toBe("Отпустите — отправим Аня");
    expect(fireEvent.dragOver(document.body, { dataTransfer: files })).toBe(false);
    fireEvent.dragLeave(document.body);
    expect(hint()).not.toBeNull();
    fireEvent.dragLeave(document.body);
    expect(hint()).toBeNull();
    fireEvent.dragLeave(document.body);
    fireEvent.dragEnter(document.body, { dataTransfer: files });
    expect(hint()).not.toBeNull();

    const dropped = fireEvent.drop(document.body, { dataTransfer: { types: ["Files"], files: [fileOf("a.txt", "text/plain")] } });
    expect(dropped).toBe(false);
    expect(hint()).toBeNull();
    await settle();
    pending[0].resolve(att("A"));
    await settle();
    expect(onSendAttachment.mock.calls).toEqual([[att("A"), "file"]]);
  });

  it("a chip's cancel button drops its upload: nothing is sent", async () => {
    const { onSendAttachment, onError } = renderComposer();
    fireEvent.change(document.querySelector('input[type="file"]')!, { target: { files: [fileOf("a.txt", "")] } });
    await settle();
    fireEvent.click(screen.getByLabelText("Отменить загрузку"));
    expect(chips()).toEqual([]);
    pending[0].resolve(att("A"));
    await settle();
    expect([onSendAttachment.mock.calls, onError.mock.calls]).toEqual([[], []]);
  });

  it("a file over 30 MiB is refused with its name", async () => {
    const { onError } = renderComposer();
    const big = fileOf("film.mkv", "video/x-matroska");
    Object.defineProperty(big, "size", { value: 30 * 1024 * 1024 + 1 });
    fireEvent.change(document.querySelector('input[type="file"]')!, { target: { files: [big] } });
    await settle();
    expect(onError.mock.calls).toEqual([["«film.mkv» больше 30 МБ — этот файл сервер не примет"]]);
    expect(upload).not.toHaveBeenCalled();
  });

  it("an upload goes to the conversation open when it started, also after the view moved on", async () => {
    const first = vi.fn();
    const second = vi.fn();
    const view = renderComposer({ onSendAttachment: first });
    fireEvent.change(document.querySelector('input[type="file"]')!, { target: { files: [fileOf("a.txt", "")] } });
    await settle();
    view.rerender({ onSendAttachment: second, peerName: "Боря" });
    pending[0].resolve(att("A"));
    await settle();
    expect([first.mock.calls, second.mock.calls]).toEqual([[[att("A"), "file"]], []]);
  });
});

class FakeRecorder {
  static last: FakeRecorder | null = null;
  static supported = "audio/ogg;codecs=opus";
  static isTypeSupported = (type: string) => type === FakeRecorder.supported;
  state = "inactive";
  mimeType: string;
  ondataavailable: ((e: { data: Blob }) => void) | null = null;
  onstop: (() => void) | null = null;
  chunks: Blob[] = [new Blob(["voice"])];
  constructor(
    readonly stream: MediaStream,
    options?: { mimeType?: string },
  ) {
    this.mimeType = options?.mimeType ?? "";
    FakeRecorder.last = this;
  }
  timeslice: number | undefined;
  start(timeslice?: number) {
    this.state = "recording";
    this.timeslice = timeslice;
  }
  stop() {
    this.state = "inactive";
    for (const data of this.chunks) this.ondataavailable?.({ data });
    this.onstop?.();
  }
}

function fakeMicrophone(getUserMedia: () => Promise<MediaStream>) {
  Object.defineProperty(navigator, "mediaDevices", { value: { getUserMedia: vi.fn(getUserMedia) }, configurable: true });
  vi.stubGlobal("MediaRecorder", FakeRecorder);
  return (navigator.mediaDevices as unknown as { getUserMedia: ReturnType<typeof vi.fn> }).getUserMedia;
}

function fakeStream() {
  const track = { stop: vi.fn() };
  return { stream: { getTracks: () => [track] } as unknown as MediaStream, track };
}

describe("voice recording", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: 1_700_000_000_000, toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
    FakeRecorder.last = null;
    FakeRecorder.supported = "audio/ogg;codecs=opus";
  });

  async function startRecording(props: Partial<ComposerProps> = {}) {
    const { stream, track } = fakeStream();
    const getUserMedia = fakeMicrophone(() => Promise.resolve(stream));
    const view = renderComposer(props);
    fireEvent.change(screen.getByLabelText("Сообщение для Аня"), { target: { value: "черновик" } });
    fireEvent.change(screen.getByLabelText("Сообщение для Аня"), { target: { value: "" } });
    fireEvent.click(screen.getByLabelText("Записать голосовое"));
    await settle();
    return { ...view, track, getUserMedia };
  }

  it("records with the meter and timer in place of the input, and sends a voice message", async () => {
    const { onSendAttachment, track, getUserMedia } = await startRecording();
    expect(getUserMedia).toHaveBeenCalledWith({ audio: { echoCancellation: true, noiseSuppression: true } });
    expect(FakeRecorder.last!.mimeType).toBe("audio/ogg;codecs=opus");
    expect(document.querySelector(".composer-inner")!.className).toBe("composer-inner is-recording");
    expect(screen.queryByLabelText("Сообщение для Аня")).toBeNull();
    expect(document.querySelectorAll(".rec-meter i")).toHaveLength(14);
    act(() => vi.advanceTimersByTime(1_200));
    expect(document.querySelector(".rec-time")!.textContent).toBe("0:01");

    fireEvent.click(screen.getByLabelText("Отправить голосовое"));
    await settle();
    expect(track.stop).toHaveBeenCalled();
    expect(screen.getByLabelText("Сообщение для Аня")).toBeTruthy();
    expect(pending.map((p) => [p.name, p.durationMs, p.content.type])).toEqual([
      ["voice-1700000001200.ogg", 1200, "audio/ogg;codecs=opus"],
    ]);
    expect(chips()).toEqual(["Голосовое сообщение0%"]);
    pending[0].resolve(att("V"));
    await settle();
    expect(onSendAttachment.mock.calls).toEqual([[att("V"), "voice"]]);
  });

  it("a recording handed over in pieces while it runs is sent whole", async () => {
    await startRecording();
    const recorder = FakeRecorder.last!;
    expect(recorder.timeslice).toBeGreaterThan(0);
    act(() => {
      vi.advanceTimersByTime(1_000);
      recorder.ondataavailable?.({ data: new Blob(["first second "]) });
      vi.advanceTimersByTime(1_000);
    });
    recorder.chunks = [new Blob(["tail"]), new Blob([])];
    fireEvent.click(screen.getByLabelText("Отправить голосовое"));
    await settle();
    expect(await pending[0].content.text()).toBe("first second tail");
  });

  it.each([
    ["the recorder's default type", "none", "", "voice-1700000001000.webm", "audio/webm"],
    ["MP4 (the Linux program's)", "audio/mp4", "audio/mp4", "voice-1700000001000.m4a", "audio/mp4"],
  ])("names a recording of %s by its type", async (_, supported, mimeType, name, type) => {
    FakeRecorder.supported = supported;
    await startRecording();
    expect(FakeRecorder.last!.mimeType).toBe(mimeType);
    act(() => vi.advanceTimersByTime(1_000));
    fireEvent.click(screen.getByLabelText("Отправить голосовое"));
    await settle();
    expect(pending.map((p) => [p.name, p.content.type])).toEqual([[name, type]]);
  });

  it.each([
    ["sent after 0.3 s", 300, () => fireEvent.click(screen.getByLabelText("Отправить голосовое"))],
    ["cancelled", 2_000, () => fireEvent.click(screen.getByLabelText("Отменить запись"))],
    ["sent empty", 2_000, () => {
      FakeRecorder.last!.chunks = [new Blob([])];
      fireEvent.click(screen.getByLabelText("Отправить голосовое"));
    }],
  ])("a recording %s sends nothing and shows no error", async (_, ms, end) => {
    const { onError, onSendAttachment, track } = await startRecording();
    act(() => vi.advanceTimersByTime(ms));
    end();
    await settle();
    expect([upload.mock.calls.length, onError.mock.calls, onSendAttachment.mock.calls]).toEqual([0, [], []]);
    expect(track.stop).toHaveBeenCalled();
    expect(screen.getByLabelText<HTMLTextAreaElement>("Сообщение для Аня").value).toBe("");
  });

  it("Escape leaves a running recording alone; the stop button then sends it whole", async () => {
    const { track } = await startRecording();
    act(() => vi.advanceTimersByTime(1_000));
    expect(fireEvent.keyDown(document.body, { key: "Escape" })).toBe(true);
    act(() => vi.advanceTimersByTime(1_000));
    expect([FakeRecorder.last!.state, track.stop.mock.calls.length]).toEqual(["recording", 0]);
    expect(document.querySelector(".rec-time")!.textContent).toBe("0:02");
    fireEvent.click(screen.getByLabelText("Отправить голосовое"));
    await settle();
    expect(pending.map((p) => [p.name, p.durationMs])).toEqual([["voice-1700000002000.ogg", 2000]]);
  });

  it("a recording goes to the conversation open when it started", async () => {
    const first = vi.fn();
    const second = vi.fn();
    const view = await startRecording({ onSendAttachment: first });
    view.rerender({ onSendAttachment: second, peerName: "Боря" });
    act(() => vi.advanceTimersByTime(1_000));
    fireEvent.click(screen.getByLabelText("Отправить голосовое"));
    await settle();
    pending[0].resolve(att("V"));
    await settle();
    expect([first.mock.calls, second.mock.calls]).toEqual([[[att("V"), "voice"]], []]);
  });

  it("leaving the composer mid-recording drops the recording and frees the microphone", async () => {
    const { unmount, track } = await startRecording();
    act(() => vi.advanceTimersByTime(2_000));
    unmount();
    await settle();
    expect(track.stop).toHaveBeenCalled();
    expect(upload).not.toHaveBeenCalled();
  });

  it.each([
    ["refused", "NotAllowedError", "Нет доступа к микрофону — разрешите его в настройках системы"],
    ["missing", "NotFoundError", "Микрофон не найден — подключите его и попробуйте снова"],
    ["busy", "NotReadableError", "Микрофон занят другой программой — закройте её и попробуйте снова"],
    ["failing without a name", "", "Нет доступа к микрофону — разрешите его в настройках системы"],
  ])("a microphone that is %s gives a user-facing error", async (_, name, text) => {
    fakeMicrophone(() => Promise.reject(Object.assign(new Error(""), { name })));
    const { onError } = renderComposer();
    fireEvent.click(screen.getByLabelText("Записать голосовое"));
    await settle();
    expect(onError.mock.calls).toEqual([[text]]);
    expect(document.querySelector(".is-recording")).toBeNull();
  });

  it("a recorder that cannot be made frees the microphone and reports", async () => {
    const { stream, track } = fakeStream();
    fakeMicrophone(() => Promise.resolve(stream));
    vi.stubGlobal("MediaRecorder", class {
      static isTypeSupported = () => false;
      constructor() {
        throw new Error("unsupported");
      }
    });
    const { onError } = renderComposer();
    fireEvent.click(screen.getByLabelText("Записать голосовое"));
    await settle();
    expect(track.stop).toHaveBeenCalled();
    expect(onError.mock.calls).toEqual([["Нет доступа к микрофону — разрешите его в настройках системы"]]);
  });
});
