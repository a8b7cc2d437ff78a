import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { apiRequest } from "./api";
import { setServerUrl, setToken } from "./server";
import { watchSession } from "./session";

const USER = { id: "u1", username: "dorin", display_name: "Dorin", bio: "", avatar_color: "#777", created_at: "2024-01-01T00:00:00Z" };

/** Answers /api/me with `me` (a status, or "cut": no answer) and every other path with `other`; counts the asks for /api/me. */
function stubServer(other: number, me: number | "cut") {
  const asked = { me: 0 };
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string) => {
      if (!url.endsWith("/api/me")) return Response.json({ error: "нет" }, { status: other });
      asked.me += 1;
      if (me === "cut") throw new TypeError("Failed to fetch");
      return me === 200 ? Response.json(USER) : Response.json({ error: "Сессия недействительна" }, { status: me });
    }),
  );
  return asked;
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  setServerUrl("https://chat.example:8443");
  setToken("tok");
});
afterEach(() => vi.unstubAllGlobals());

describe("watchSession", () => {
  // [what the REST call answers, what /api/me answers then, whether the session ends]
  test.each([
    [401, 401, true],
    [403, 403, true],
    [403, 401, true],
    [401, 200, false],
    [401, "cut", false],
    [401, 502, false],
    [500, 401, false],
  ] as const)("a call answering %s, the check answering %s: ended %s", async (answer, me, ends) => {
    const asked = stubServer(answer, me);
    const ended = vi.fn();
    const stop = watchSession(ended);
    // two refusals at once ask once
    await Promise.all([apiRequest("/api/friends").catch(() => {}), apiRequest("/api/friends").catch(() => {})]);
    await settled();
    expect(asked.me).toBe(answer >= 401 && answer <= 403 ? 1 : 0);
    expect(ended).toHaveBeenCalledTimes(ends ? 1 : 0);
    stop();
  });

  test("asks nothing for a refusal while signed out, nor after the watch stopped", async () => {
    const asked = stubServer(401, 401);
    const ended = vi.fn();
    const stop = watchSession(ended);
    setToken(null);
    await apiRequest("/api/friends").catch(() => {});
    setToken("tok");
    stop();
    await apiRequest("/api/friends").catch(() => {});
    await settled();
    expect(asked.me).toBe(0);
    expect(ended).not.toHaveBeenCalled();
  });
});
