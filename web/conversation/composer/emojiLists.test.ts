import { beforeEach, describe, expect, it, vi } from "vitest";

let loader: typeof import("./emojiLists");
const lists = { smileys: ["😀", "😮‍💨"], symbols: ["❤️"] };
// the fetch's answer, as much of it as the loader reads
const answer = (ok: boolean, json: () => Promise<unknown>) => ({ ok, json }) as Response;

beforeEach(async () => {
  // every test starts with nothing loaded in this session
  vi.resetModules();
  loader = await import("./emojiLists");
});

describe("emoji lists", () => {
  it("are fetched from the client's own file once, and kept for the session", async () => {
    const fetch = vi.fn(async () => answer(true, async () => lists));
    vi.stubGlobal("fetch", fetch);
    expect(loader.loadedEmojiLists()).toBeUndefined();
    const [first, second] = await Promise.all([loader.loadEmojiLists(), loader.loadEmojiLists()]);
    expect(await loader.loadEmojiLists()).toBe(first);
    expect(second).toBe(first);
    expect(first).toEqual(lists);
    expect(loader.loadedEmojiLists()).toBe(first);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch.mock.calls[0]).toEqual([expect.stringMatching(/\/emojiLists[^/]*\.json/)]);
  });

  it.each([
    ["the request fails", () => Promise.reject(new TypeError("Failed to fetch"))],
    ["the file is missing", async () => answer(false, async () => lists)],
    // what the shell answers for a file it does not have: the page
    ["the answer is not JSON", async () => answer(true, () => Promise.reject(new SyntaxError("Unexpected token <")))],
    ["the answer is no object", async () => answer(true, async () => null)],
    ["a list is a text", async () => answer(true, async () => ({ smileys: "😀😃" }))],
    ["a list holds other than texts", async () => answer(true, async () => ({ smileys: ["😀", { emoji: "😃" }] }))],
  ])("fail when %s, and the next load tries again", async (_, failing) => {
    const fetch = vi.fn(failing);
    vi.stubGlobal("fetch", fetch);
    await expect(loader.loadEmojiLists()).rejects.toThrow();
    expect(loader.loadedEmojiLists()).toBeUndefined();

    fetch.mockImplementation(async () => answer(true, async () => lists));
    expect(await loader.loadEmojiLists()).toEqual(lists);
    expect(fetch).toHaveBeenCalledTimes(2);
  });
});
