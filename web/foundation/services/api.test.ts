import { beforeEach, describe, expect, test, vi } from "vitest";
import { api, apiRequest, REQUEST_TIMEOUT_MS } from "./api";
import { setServerUrl, setToken } from "./server";

interface Sent {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | undefined;
}

/** Answers every fetch with `answer` and records what was sent. */
function stubFetch(answer: () => Response | Promise<Response> = () => Response.json({})) {
  const sent: Sent[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit = {}) => {
      sent.push({
        url,
        method: init.method ?? "GET",
        headers: { ...(init.headers as Record<string, string>) },
        body: init.body as string | undefined,
      });
      return answer();
    }),
  );
  return sent;
}

beforeEach(() => {
  localStorage.clear();
  setServerUrl("https://chat.example:8443");
  setToken(null);
});

describe("apiRequest", () => {
  test("a GET carries the JSON content type and no body; signed out it has no Authorization", async () => {
    const sent = stubFetch();
    await apiRequest("/api/friends");
    expect(sent).toEqual([
      { url: "https://chat.example:8443/api/friends", method: "GET", headers: { "Content-Type": "application/json" }, body: undefined },
    ]);
  });

  test("signed in, the bearer token follows the content type; a caller's header replaces ours in any case", async () => {
    const sent = stubFetch();
    setToken("tok en");
    await apiRequest("/api/me", { headers: { "content-type": "text/plain", "X-Extra": "1" } });
    expect(Object.entries(sent[0].headers)).toEqual([
      ["Authorization", "Bearer tok en"],
      ["content-type", "text/plain"],
      ["X-Extra", "1"],
    ]);
  });

  test("the address is read anew for every request", async () => {
    const sent = stubFetch();
    await apiRequest("/api/me");
    setServerUrl("http://127.0.0.1:9/");
    await apiRequest("/api/me");
    expect(sent.map((s) => s.url)).toEqual(["https://chat.example:8443/api/me", "http://127.0.0.1:9/api/me"]);
  });

  const html = { "Content-Type": "text/html" };
  test.each<[string, () => Response | Promise<Response>, string, number | undefined]>([
    ["no answer", () => Promise.reject(new TypeError("Failed to fetch")), "Нет связи с сервером", undefined],
    ["400 with an error text", () => Response.json({ error: "Неверный пароль" }, { status: 400 }), "Неверный пароль", 400],
    ["409 with a numeric error", () => Response.json({ error: 42 }, { status: 409 }), "42", 409],
    ["422 with an error that is an object", () => Response.json({ error: { code: 7 } }, { status: 422 }), "Ошибка сервера (422)", 422],
    ["502 with an HTML body", () => new Response("<html>Bad gateway</html>", { status: 502, headers: html }), "Ошибка сервера (502)", 502],
    ["500 with error null", () => Response.json({ error: null }, { status: 500 }), "Ошибка сервера (500)", 500],
    ["404 without a body", () => new Response(null, { status: 404 }), "Ошибка сервера (404)", 404],
    ["403 with JSON but no error", () => Response.json({ message: "no" }, { status: 403 }), "Ошибка сервера (403)", 403],
    ["301 outside 200 to 299", () => new Response(null, { status: 301, headers: { Location: "/x" } }), "Ошибка сервера (301)", 301],
  ])("%s fails with the user-facing text and the answer's status", async (_case, answer, text, status) => {
    stubFetch(answer);
    const failure = (await apiRequest("/api/me").catch((e: unknown) => e)) as Error & { status?: number };
    expect(failure).toBeInstanceOf(Error);
    expect([failure.message, failure.status]).toEqual([text, status]);
  });

  test("a request that the server never answers ends with an error after its bound", async () => {
    vi.useFakeTimers();
    try {
      let aborted = false;
      vi.stubGlobal(
        "fetch",
        vi.fn(
          (_url: string, init: RequestInit) =>
            new Promise((_resolve, reject) =>
              init.signal?.addEventListener("abort", () => {
                aborted = true;
                reject(new DOMException("aborted", "AbortError"));
              }),
            ),
        ),
      );
      const request = expect(apiRequest("/api/me")).rejects.toThrow(new Error("Сервер не отвечает"));
      vi.advanceTimersByTime(REQUEST_TIMEOUT_MS - 1);
      expect(aborted).toBe(false);
      vi.advanceTimersByTime(1);
      await request;
    } finally {
      vi.useRealTimers();
    }
  });

  test("204 completes with no value; 200 gives the parsed body", async () => {
    stubFetch(() => new Response(null, { status: 204 }));
    await expect(apiRequest("/api/x")).resolves.toBeUndefined();
    stubFetch(() => Response.json([{ id: "u1" }]));
    await expect(apiRequest("/api/x")).resolves.toEqual([{ id: "u1" }]);
  });

  test("a success whose body is not JSON (an empty one included) fails with the JSON reader's error", async () => {
    stubFetch(() => new Response("", { status: 200 }));
    await expect(apiRequest("/api/x")).rejects.toBeInstanceOf(SyntaxError);
    stubFetch(() => new Response("<html>", { status: 200 }));
    await expect(apiRequest("/api/x")).rejects.toBeInstanceOf(SyntaxError);
  });
});

describe("the operation table", () => {
  // [call, method, path, body] — bodies are compared as the exact JSON text, so key order counts.
  const cases: [string, () => Promise<unknown>, string, string, string | undefined][] = [
    ["register", () => api.register("dorin", "Дорин", "pw"), "POST", "/api/auth/register", '{"username":"dorin","display_name":"Дорин","password":"pw"}'],
    ["login", () => api.login("dorin", "pw"), "POST", "/api/auth/login", '{"username":"dorin","password":"pw"}'],
    ["me", () => api.me(), "GET", "/api/me", undefined],
    ["updateProfile", () => api.updateProfile({ display_name: "Д", bio: "", avatar_color: "#fff000" }), "PATCH", "/api/me", '{"display_name":"Д","bio":"","avatar_color":"#fff000"}'],
    ["updateProfile banner", () => api.updateProfile({ remove_banner: true }), "PATCH", "/api/me", '{"remove_banner":true}'],
    ["changePassword", () => api.changePassword("old", "new"), "PATCH", "/api/me/password", '{"current_password":"old","new_password":"new"}'],
    ["searchUsers", () => api.searchUsers("Ан на/?&"), "GET", "/api/users/search?q=%D0%90%D0%BD%20%D0%BD%D0%B0%2F%3F%26", undefined],
    ["friends", () => api.friends(), "GET", "/api/friends", undefined],
    ["addFriend", () => api.addFriend("boris"), "POST", "/api/friends/request", '{"username":"boris"}'],
    ["acceptFriend", () => api.acceptFriend("u2"), "POST", "/api/friends/accept", '{"user_id":"u2"}'],
    ["declineFriend", () => api.declineFriend("u2"), "POST", "/api/friends/decline", '{"user_id":"u2"}'],
    ["history", () => api.history("u:2"), "GET", "/api/messages/u:2?limit=60", undefined],
    ["markRead", () => api.markRead("u2"), "POST", "/api/messages/u2/read", "{}"],
    ["deleteMessage", () => api.deleteMessage("m7"), "DELETE", "/api/messages/id/m7", undefined],
    ["ice", () => api.ice(), "GET", "/api/ice", undefined],
    ["tgStatus", () => api.tgStatus(), "GET", "/api/telegram/status", undefined],
    ["tgRequestCode", () => api.tgRequestCode("+7900"), "POST", "/api/telegram/login/code", '{"phone":"+7900"}'],
    ["tgSubmitCode", () => api.tgSubmitCode("12345"), "POST", "/api/telegram/login/verify", '{"code":"12345"}'],
    ["tgSubmitPassword", () => api.tgSubmitPassword("cloud"), "POST", "/api/telegram/login/password", '{"password":"cloud"}'],
    ["tgLogout", () => api.tgLogout(), "POST", "/api/telegram/logout", "{}"],
    ["tgDialogs", () => api.tgDialogs(), "GET", "/api/telegram/dialogs", undefined],
    ["tgHistory", () => api.tgHistory("-1002"), "GET", "/api/telegram/messages/-1002?limit=60", undefined],
    ["tgSend text", () => api.tgSend("-1002", "hi", null, "text"), "POST", "/api/telegram/send", '{"chat_id":-1002,"body":"hi","kind":"text"}'],
    ["tgSend file", () => api.tgSend("1001", "", "f3", "file"), "POST", "/api/telegram/send", '{"chat_id":1001,"body":"","attachment_id":"f3","kind":"file"}'],
    ["tgMarkRead", () => api.tgMarkRead("1001"), "POST", "/api/telegram/read", '{"chat_id":1001}'],
  ];

  test("covers every server operation", () => {
    expect(Object.keys(api)).toHaveLength(23);
    const named = new Set(cases.map(([name]) => name.split(" ")[0]));
    expect([...named].sort()).toEqual(Object.keys(api).sort());
  });

  // An answer of the shape each operation takes: its lists are lists, the rest one object holding every record.
  const ANY_RECORD = {
    id: "u1",
    user: { id: "u1" },
    token: "t",
    ice_servers: [],
    dialogs: [],
    messages: [],
    message: { id: "5", chat_id: "1001" },
  };
  const LIST_PATH = /\/api\/(friends|users\/search|messages\/[^/?]+)(\?|$)/;

  test.each(cases)("%s", async (_name, call, method, path, body) => {
    const sent = stubFetch(() => Response.json(LIST_PATH.test(path) ? [] : ANY_RECORD));
    await call();
    expect(sent).toHaveLength(1);
    expect([sent[0].method, sent[0].url.slice("https://chat.example:8443".length), sent[0].body]).toEqual([method, path, body]);
    expect(sent[0].headers["Content-Type"]).toBe("application/json");
  });
});

describe("Telegram chat ids", () => {
  test.each([
    ["1001", 1001],
    ["-1001234567890", -1001234567890],
    [" 77 ", 77],
    ["9007199254740991", 9007199254740991],
  ])("%s goes as the number %d", async (id, number) => {
    const sent = stubFetch(() => Response.json({ message: { id: "5", chat_id: id } }));
    await api.tgSend(id, "hi", undefined, "text");
    await api.tgMarkRead(id);
    expect(sent.map((s) => JSON.parse(s.body!).chat_id)).toEqual([number, number]);
  });

  test.each(["9007199254740993", "-9007199254740993", "12.5", "1e3", "", "abc", "0x10"])(
    "%j is never sent rounded or guessed: both requests fail before anything goes out",
    async (id) => {
      const sent = stubFetch();
      await expect(api.tgSend(id, "hi", undefined, "text")).rejects.toThrow("Неверный номер чата Telegram");
      await expect(api.tgMarkRead(id)).rejects.toThrow("Неверный номер чата Telegram");
      expect(sent).toEqual([]);
    },
  );
});
