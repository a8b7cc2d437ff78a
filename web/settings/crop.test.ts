import { afterEach, describe, expect, it, vi } from "vitest";
import { avatarCrop, bannerCrop, cropAvatar } from "./crop";

// Written out here, so that a change of them in the code shows in this test.
const NO_CANVAS = "canvas недоступен";
const IMAGE_TOO_SMALL = "Картинка слишком маленькая — выберите побольше";

describe("crop arithmetic", () => {
  it.each([
    // w, h, expected cut [sx, sy, sw, sh], expected picture [width, height]
    ["a 4000 × 3000 photo", 4000, 3000, [0, 750, 4000, 1500], [1280, 480]],
    ["an 800 × 600 picture (never enlarged)", 800, 600, [0, 150, 800, 300], [800, 300]],
    ["a 600 × 1200 portrait", 600, 1200, [0, 487.5, 600, 225], [600, 225]],
    ["a 5000 × 1000 panorama", 5000, 1000, [1166.67, 0, 2666.67, 1000], [1280, 480]],
    ["a 1280 × 480 picture (same size)", 1280, 480, [0, 0, 1280, 480], [1280, 480]],
  ])("banner of %s", (_, w, h, cut, size) => {
    const plan = bannerCrop(w, h);
    expect([plan.sx, plan.sy, plan.sw, plan.sh].map((v) => Math.round(v * 100) / 100)).toEqual(cut);
    expect([plan.width, plan.height]).toEqual(size);
  });

  it.each([
    ["a 4000 × 3000 photo", 4000, 3000, [500, 0, 3000], 512],
    ["a 300 × 200 picture (never enlarged)", 300, 200, [50, 0, 200], 200],
    ["a 200 × 900 portrait", 200, 900, [0, 350, 200], 200],
  ])("avatar of %s", (_, w, h, [sx, sy, side], out) => {
    expect(avatarCrop(w, h)).toEqual({ sx, sy, sw: side, sh: side, width: out, height: out });
  });

  it.each([
    ["a banner of a 1-pixel-wide strip", () => bannerCrop(1, 1000)],
    ["a banner of an empty picture", () => bannerCrop(0, 0)],
    ["an avatar of an empty picture", () => avatarCrop(0, 50)],
  ])("%s fails with a clear error instead of an empty picture", (_, plan) => {
    expect(plan).toThrow(IMAGE_TOO_SMALL);
  });
});

describe("cropping a file", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("releases the bitmap and fails when the web view has no 2D canvas", async () => {
    const close = vi.fn();
    vi.stubGlobal("createImageBitmap", vi.fn(async () => ({ width: 300, height: 200, close })));
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    await expect(cropAvatar(new Blob(["x"]))).rejects.toThrow(NO_CANVAS);
    expect(close).toHaveBeenCalled();
  });

  it("passes the web view's own decoding error on", async () => {
    vi.stubGlobal("createImageBitmap", vi.fn(async () => Promise.reject(new Error("The source image could not be decoded."))));
    await expect(cropAvatar(new Blob(["x"]))).rejects.toThrow("The source image could not be decoded.");
  });
});
