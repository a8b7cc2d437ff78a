import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

// server.ts reads the token and the build setting once when it loads.
async function load() {
  vi.resetModules();
  return import("./server");
}

function refuseWrites() {
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new DOMException("full", "QuotaExceededError");
  });
}

beforeEach(() => localStorage.clear());
afterEach(() => localStorage.clear());

describe("server address", () => {
  test.each([
    ["absent", null],
    ["empty", ""],
  ])("with the stored address %s, the default applies", async (_case, stored) => {
    if (stored !== null) localStorage.setItem("merovin_api", stored);
    const { serverUrl, DEFAULT_SERVER_URL } = await load();
    expect(serverUrl()).toBe(DEFAULT_SERVER_URL);
    expect(DEFAULT_SERVER_URL).toMatch(/^https:\/\/[^/]+:8443$/);
  });

  test("the build setting replaces the default address whole, without trailing slashes", async () => {
    vi.stubEnv("VITE_MEROVIN_SERVER_URL", "http://127.0.0.1:8765/");
    const { DEFAULT_SERVER_URL, serverUrl } = await load();
    expect(DEFAULT_SERVER_URL).toBe("http://127.0.0.1:8765");
    expect(serverUrl()).toBe("http://127.0.0.1:8765");
  });

  test.each([
    ["https://chat.example:8443///", "https://chat.example:8443"],
    ["https://chat.example:8443/ ", "https://chat.example:8443/ "],
    [" chat.example", " chat.example"],
    ["https://chat.example/base/", "https://chat.example/base"],
  ])("setServerUrl(%j) stores %j", async (typed, stored) => {
    const { serverUrl, setServerUrl } = await load();
    expect(setServerUrl(typed)).toBe(true);
    expect(localStorage.getItem("merovin_api")).toBe(stored);
    expect(serverUrl()).toBe(stored);
  });

  test("an address that storage refuses still applies for this page", async () => {
    const { serverUrl, setServerUrl } = await load();
    refuseWrites();
    expect(setServerUrl("http://other:1/")).toBe(false);
    expect(serverUrl()).toBe("http://other:1");
    vi.restoreAllMocks();
    expect(setServerUrl("http://third:2")).toBe(true);
    expect(serverUrl()).toBe("http://third:2");
  });

  test.each([
    ["https://chat.example:8443", "a+b/c=", "wss://chat.example:8443/ws?token=a%2Bb%2Fc%3D"],
    ["http://127.0.0.1:8765", "t", "ws://127.0.0.1:8765/ws?token=t"],
    ["HTTPS://Chat.Example", "t", "wss://Chat.Example/ws?token=t"],
  ])("socketUrl on %s", async (address, token, expected) => {
    const { setServerUrl, socketUrl } = await load();
    setServerUrl(address);
    expect(socketUrl(token)).toBe(expected);
  });
});

describe("token", () => {
  test("is read from its key once, at load", async () => {
    localStorage.setItem("merovin_token", "stored");
    const { getToken } = await load();
    expect(getToken()).toBe("stored");
    localStorage.setItem("merovin_token", "changed behind the page");
    expect(getToken()).toBe("stored");
  });

  test.each([[null], [""]])("setting %j clears it and removes the key", async (value) => {
    const { getToken, setToken } = await load();
    setToken("abc");
    expect(localStorage.getItem("merovin_token")).toBe("abc");
    setToken(value);
    expect(getToken()).toBeNull();
    expect(localStorage.getItem("merovin_token")).toBeNull();
  });

  test("a token that storage refuses is still held", async () => {
    const { getToken, setToken } = await load();
    refuseWrites();
    expect(setToken("abc")).toBe(false);
    expect(getToken()).toBe("abc");
  });

  test("storage that cannot even be read gives no token and the default address", async () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    const { getToken, serverUrl, DEFAULT_SERVER_URL } = await load();
    expect(getToken()).toBeNull();
    expect(serverUrl()).toBe(DEFAULT_SERVER_URL);
  });
});
