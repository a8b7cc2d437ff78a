import { describe, expect, it, vi } from "vitest";
import { recorderMime, voiceFileType } from "./recorderMime";

describe("recording type", () => {
  it.each([
    [["audio/webm;codecs=opus", "audio/webm", "audio/mp4"], "audio/webm;codecs=opus"],
    [["audio/ogg;codecs=opus", "audio/mp4"], "audio/ogg;codecs=opus"],
    [["audio/mp4"], "audio/mp4"],
    [[], ""],
  ])("with support for %j takes %j", (supported, chosen) => {
    vi.stubGlobal("MediaRecorder", { isTypeSupported: (t: string) => supported.includes(t) });
    expect(recorderMime()).toBe(chosen);
  });

  it("is empty without a media recorder", () => {
    vi.stubGlobal("MediaRecorder", undefined);
    expect(recorderMime()).toBe("");
  });

  it.each([
    ["audio/ogg;codecs=opus", "audio/ogg;codecs=opus", "ogg"],
    ["audio/webm;codecs=opus", "audio/webm;codecs=opus", "webm"],
    ["audio/mp4", "audio/mp4", "m4a"],
    ["audio/mp4; codecs=mp4a.40.2", "audio/mp4; codecs=mp4a.40.2", "m4a"],
    ["video/mp4", "video/mp4", "m4a"],
    ["", "audio/webm", "webm"],
  ])("a recording of type %j is stored as %j with extension %s", (recorded, type, ext) => {
    expect(voiceFileType(recorded)).toEqual({ type, ext });
  });
});
