import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { noteBlobCacheCleared } from "../../foundation/services/blobCacheClears";
import { askedFor, holdFiles, settleFile } from "../../foundation/services/files.fixture";
import { useFileUrl } from "./useFileUrl";

vi.mock("../../foundation/services/files", () => ({ fileUrl: vi.fn() }));

beforeEach(holdFiles);
afterEach(cleanup);

describe("file URL", () => {
  it("after a clear of the cache never hands out the revoked URL, and fetches the file again", async () => {
    const { result } = renderHook(() => useFileUrl("f1"));
    await settleFile("f1", "blob:first");
    expect(result.current).toEqual({ url: "blob:first", failed: false });

    act(() => noteBlobCacheCleared());
    expect(result.current).toEqual({ url: null, failed: false });
    expect(askedFor()).toEqual(["f1", "f1"]);
    await settleFile("f1", "blob:second");
    expect(result.current).toEqual({ url: "blob:second", failed: false });
  });
});
