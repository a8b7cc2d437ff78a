import { beforeEach, describe, expect, it, vi } from "vitest";
import type { AttachmentRecord } from "../../foundation/types";
import { uploadFiles, uploadVoice, type ChipState, type UploadView } from "./uploadRoutine";

// Written out here, so that a change of them in the code shows in this test.
const UPLOAD_LIMIT = 30 * 1024 * 1024;

const upload = vi.hoisted(() => vi.fn());
vi.mock("../../foundation/services/files", () => ({ uploadFile: upload }));

/** A pending upload the test settles, with the progress callback and abort signal it was given. */
interface Pending {
  name: string;
  durationMs: number | null;
  progress: (value: number) => void;
  signal: AbortSignal;
  resolve: (att: AttachmentRecord) => void;
  reject: (error: Error) => void;
}

let pending: Pending[];
beforeEach(() => {
  pending = [];
  upload.mockReset();
  upload.mockImplementation(
    (_content: Blob, name: string, durationMs: number | null, progress: (v: number) => void, signal: AbortSignal) =>
      new Promise<AttachmentRecord>((resolve, reject) => {
        // as the real upload does: an abort fails it at once (a caller that passes no signal cannot abort)
        signal?.addEventListener("abort", () => reject(new DOMException("Загрузка отменена", "AbortError")));
        pending.push({ name, durationMs, progress, signal, resolve, reject });
      }),
  );
});

const attachment = (id: string): AttachmentRecord => ({ id, filename: id, mime: "x", size: 1 });
const file = (name: string, size: number, type = "") => {
  const f = new File([], name, { type });
  Object.defineProperty(f, "size", { value: size });
  return f;
};
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function fakeView() {
  const chips = new Map<number, ChipState>();
  const errors: string[] = [];
  const view: UploadView = {
    addChip: (chip) => chips.set(chip.id, chip),
    moveChip: (id, value) => chips.set(id, { ...chips.get(id)!, value }),
    removeChip: (id) => chips.delete(id),
    onError: (text) => errors.push(text),
  };
  const shown = () => [...chips.values()].map((c) => [c.name, c.value]);
  return { view, errors, shown, chips };
}

describe("file uploads", () => {
  it("uploads the files of one pick one after another, each with its own chip", async () => {
    const { view, shown, errors } = fakeView();
    const send = vi.fn();
    const done = uploadFiles([file("a.png", 10, "image/png"), file("b.pdf", 20, "application/pdf")], send, view);
    await flush();
    expect(pending.map((p) => [p.name, p.durationMs])).toEqual([["a.png", null]]);
    expect(shown()).toEqual([["a.png", 0]]);
    pending[0].progress(0.456);
    expect(shown()).toEqual([["a.png", 0.456]]);
    pending[0].resolve(attachment("A"));
    await flush();
    expect(send.mock.calls).toEqual([[attachment("A"), "image"]]);
    expect(shown()).toEqual([["b.pdf", 0]]);
    pending[1].resolve(attachment("B"));
    await done;
    expect(send.mock.calls[1]).toEqual([attachment("B"), "file"]);
    expect([shown(), errors]).toEqual([[], []]);
  });

  it.each([
    ["image/jpeg", "image"],
    ["image/webp", "image"],
    ["image/svg+xml", "file"],
    ["text/plain", "file"],
    ["", "file"],
  ])("a file of type %j is sent as %s", async (type, kind) => {
    const { view } = fakeView();
    const send = vi.fn();
    const done = uploadFiles([file("picked", 1, type)], send, view);
    await flush();
    pending[0].resolve(attachment("A"));
    await done;
    expect(send.mock.calls).toEqual([[attachment("A"), kind]]);
  });

  it.each([
    [UPLOAD_LIMIT, true],
    [UPLOAD_LIMIT + 1, false],
  ])("a file of %i bytes is uploaded: %s; the next file goes on either way", async (size, uploaded) => {
    const { view, errors } = fakeView();
    const send = vi.fn();
    const done = uploadFiles([file("big.bin", size), file("next.txt", 1)], send, view);
    await flush();
    pending[0].resolve(attachment("first"));
    await flush();
    pending[1]?.resolve(attachment("second"));
    await done;
    expect(pending.map((p) => p.name)).toEqual(uploaded ? ["big.bin", "next.txt"] : ["next.txt"]);
    expect(errors).toEqual(uploaded ? [] : ["«big.bin» больше 30 МБ — этот файл сервер не примет"]);
    expect(send).toHaveBeenCalledTimes(uploaded ? 2 : 1);
  });

  it.each([
    ["its own message", new Error("Файл слишком большой"), "Файл слишком большой"],
    ["no message", new Error(""), "Не удалось отправить файл"],
  ])("a failed upload with %s reports it, removes the chip and goes on", async (_, error, text) => {
    const { view, errors, shown } = fakeView();
    const send = vi.fn();
    const done = uploadFiles([file("a.txt", 1), file("b.txt", 1)], send, view);
    await flush();
    pending[0].reject(error);
    await flush();
    expect(errors).toEqual([text]);
    expect(shown()).toEqual([["b.txt", 0]]);
    pending[1].resolve(attachment("B"));
    await done;
    expect(send.mock.calls).toEqual([[attachment("B"), "file"]]);
  });

  it("runs separate picks side by side with a chip each", async () => {
    const { view, shown } = fakeView();
    const first = vi.fn();
    const second = vi.fn();
    void uploadFiles([file("one.txt", 1)], first, view);
    void uploadFiles([file("two.txt", 1)], second, view);
    await flush();
    expect(shown()).toEqual([["one.txt", 0], ["two.txt", 0]]);
    pending[1].resolve(attachment("2"));
    await flush();
    expect(shown()).toEqual([["one.txt", 0]]);
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([0, 1]);
  });

  it("a cancelled chip aborts its own request, sends and reports nothing, and the pick's next file goes on", async () => {
    const { view, errors, chips, shown } = fakeView();
    const send = vi.fn();
    const done = uploadFiles([file("a.txt", 1), file("b.txt", 1)], send, view);
    await flush();
    [...chips.values()][0].cancel();
    expect(pending[0].signal.aborted).toBe(true);
    await flush();
    expect(shown()).toEqual([["b.txt", 0]]);
    pending[1].resolve(attachment("B"));
    await done;
    expect([send.mock.calls, errors]).toEqual([[[attachment("B"), "file"]], []]);
  });

  it("a cancel that meets the answer still sends nothing", async () => {
    const { view, errors, chips } = fakeView();
    const send = vi.fn();
    const done = uploadFiles([file("a.txt", 1)], send, view);
    await flush();
    pending[0].resolve(attachment("A"));
    [...chips.values()][0].cancel();
    await done;
    expect([send.mock.calls, errors]).toEqual([[], []]);
  });

});

describe("voice uploads", () => {
  it("uploads under a timed voice name with its duration and sends a voice message", async () => {
    vi.spyOn(Date, "now").mockReturnValue(1_700_000_123_456);
    const { view, shown } = fakeView();
    const send = vi.fn();
    const done = uploadVoice(new Blob(["x"]), "ogg", 1234, send, view);
    await flush();
    expect(pending.map((p) => [p.name, p.durationMs])).toEqual([["voice-1700000123456.ogg", 1234]]);
    expect(shown()).toEqual([["Голосовое сообщение", 0]]);
    pending[0].resolve(attachment("V"));
    await done;
    expect(send.mock.calls).toEqual([[attachment("V"), "voice"]]);
    expect(shown()).toEqual([]);
  });

  it.each([
    [new Error("Нет связи с сервером"), "Нет связи с сервером"],
    [new Error(""), "Не удалось отправить голосовое"],
  ])("a failed voice upload reports %s", async (error, text) => {
    const { view, errors, shown } = fakeView();
    const done = uploadVoice(new Blob(["x"]), "webm", 900, vi.fn(), view);
    await flush();
    pending[0].reject(error);
    await done;
    expect([errors, shown()]).toEqual([[text], []]);
  });

  it("a cancelled voice upload sends and reports nothing", async () => {
    const { view, errors, chips, shown } = fakeView();
    const send = vi.fn();
    const done = uploadVoice(new Blob(["x"]), "ogg", 900, send, view);
    await flush();
    [...chips.values()][0].cancel();
    await done;
    expect([send.mock.calls, errors, shown(), pending[0].signal.aborted]).toEqual([[], [], [], true]);
  });
});
