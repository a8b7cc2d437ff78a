import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { controlClient } from "../../../test-server/control-client.mjs";
import { spawnServer, type SpawnedServer } from "../../../test-server/harness.mjs";
import { subscribeBlobCacheClears } from "./blobCacheClears";
import { UPLOAD_STALL_MS, avatarUrl, blobCacheSize, clearBlobCache, fileUrl, forgetAvatar, uploadFile } from "./files";
import { setServerUrl, setToken } from "./server";

// jsdom has no object URLs: hand out numbered ones and note what they hold.
let made: Blob[] = [];
let revoked: string[] = [];
beforeEach(() => {
  made = [];
  revoked = [];
  URL.createObjectURL = (blob: Blob) => `blob:test/${made.push(blob)}`;
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

describe("authorised file cache", () => {
  let calls: { url: string; init: RequestInit }[];
  let answer: (url: string) => Promise<Response>;

  beforeEach(async () => {
    // the previous test's entries are revoked asynchronously: let that pass first
    clearBlobCache();
    await new Promise((r) => setTimeout(r, 0));
    revoked = [];
    setServerUrl("https://chat.example");
    setToken("tok");
    calls = [];
    answer = async () => new Response("data", { headers: { "Content-Type": "image/png" } });
    vi.stubGlobal(
      "fetch",
      vi.fn((url: string, init: RequestInit) => {
        calls.push({ url, init });
        return answer(url);
      }),
    );
  });

  test("two asks for one file while it downloads share one request with only the token header", async () => {
    const [a, b] = await Promise.all([avatarUrl("a1"), avatarUrl("a1")]);
    expect(a).toBe(b);
    expect(calls).toHaveLength(1);
    expect(calls[0].init.headers).toEqual({ Authorization: "Bearer tok" });
    expect(blobCacheSize()).toBe(1);
    await avatarUrl("a1");
    expect(calls).toHaveLength(1);
  });

  test.each([
    [fileUrl, "f9", "/api/files/f9"],
    [fileUrl, "tg:12:34", "/api/telegram/media/12/34"],
    [avatarUrl, "a1", "/api/avatars/a1"],
    [avatarUrl, "tg:777", "/api/telegram/avatar/777"],
    [avatarUrl, "tg:7:8", "/api/telegram/avatar/7:8"],
  ])("%o of %s fetches %s", async (get, id, path) => {
    await get(id);
    expect(calls.map((c) => c.url)).toEqual(["https://chat.example" + path]);
  });

  test("files and avatars of one id are kept apart", async () => {
    await fileUrl("x");
    await avatarUrl("x");
    expect(calls).toHaveLength(2);
    expect(blobCacheSize()).toBe(2);
  });

  test("signed out, a download sends no header at all", async () => {
    setToken(null);
    await fileUrl("f1");
    expect(calls[0].init.headers).toEqual({});
  });

  test("a failed download leaves nothing behind, so the next ask downloads again", async () => {
    answer = async () => new Response("nope", { status: 404 });
    await expect(fileUrl("f1")).rejects.toThrow("Не удалось загрузить файл");
    expect(blobCacheSize()).toBe(0);
    const offline = new TypeError("Failed to fetch");
    answer = () => Promise.reject(offline);
    await expect(fileUrl("f1")).rejects.toBe(offline);
    answer = async () => new Response("ok");
    await expect(fileUrl("f1")).resolves.toMatch(/^blob:/);
    expect(calls).toHaveLength(3);
  });

  test.each([
    ["image/png", "image/png"],
    ["image/jpeg; charset=binary", "image/jpeg"],
    ["audio/ogg", "audio/ogg"],
    ["video/mp4", "video/mp4"],
    ["text/html", "application/octet-stream"],
    ["image/svg+xml", "application/octet-stream"],
    ["application/xhtml+xml", "application/octet-stream"],
    ["application/pdf", "application/octet-stream"],
    ["", "application/octet-stream"],
  ])("a file served as %j is kept as %s", async (served, kept) => {
    answer = async () => new Response("<svg onload=alert(1)>", { headers: served ? { "Content-Type": served } : {} });
    await fileUrl("f1");
    expect(made[0].type).toBe(kept);
    expect(made[0].size).toBe(21);
  });

  test("clearing empties the cache at once and revokes each URL once its download is done", async () => {
    const done = await fileUrl("f1");
    const slow = deferred<Response>();
    answer = () => slow.promise;
    const running = fileUrl("f2");
    expect(blobCacheSize()).toBe(2);

    const told = vi.fn();
    const stopTelling = subscribeBlobCacheClears(told);
    clearBlobCache();
    stopTelling();
    expect(told).toHaveBeenCalledTimes(1); // the views holding its URLs fetch again
    expect(blobCacheSize()).toBe(0);
    await vi.waitFor(() => expect(revoked).toEqual([done]));
    slow.resolve(new Response("late"));
    const late = await running;
    await vi.waitFor(() => expect(revoked).toEqual([done, late]));

    answer = async () => new Response("again");
    await fileUrl("f1");
    expect(calls).toHaveLength(3);
  });

  test("a download that fails after a clear does not evict the newer download of its key", async () => {
    const first = deferred<Response>();
    answer = () => first.promise;
    const stale = fileUrl("f1");
    clearBlobCache();
    const fresh = deferred<Response>();
    answer = () => fresh.promise;
    const current = fileUrl("f1");
    first.resolve(new Response("", { status: 500 }));
    await expect(stale).rejects.toThrow();
    expect(blobCacheSize()).toBe(1);
    expect(fileUrl("f1")).toBe(current);
    fresh.resolve(new Response("ok"));
    await current;
  });

  test("forgetting an avatar drops only it and revokes its URL", async () => {
    const avatar = await avatarUrl("a1");
    await fileUrl("a1");
    forgetAvatar("a1");
    expect(blobCacheSize()).toBe(1);
    await vi.waitFor(() => expect(revoked).toEqual([avatar]));
    await avatarUrl("a1");
    expect(calls).toHaveLength(3);
  });
});

describe("upload request", () => {
  // A stand-in for the web view's request object: records the form, answers on demand.
  class FakeXhr {
    static last: FakeXhr;
    method = "";
    url = "";
    headers: Record<string, string> = {};
    form: FormData | null = null;
    status = 0;
    responseText = "";
    upload: { onprogress: ((e: ProgressEvent) => void) | null } = { onprogress: null };
    onload: (() => void) | null = null;
    onerror: (() => void) | null = null;
    onabort: (() => void) | null = null;
    ontimeout: (() => void) | null = null;
    onloadend: (() => void) | null = null;
    aborted = false;
    sent = false;
    constructor() {
      FakeXhr.last = this;
    }
    open(method: string, url: string) {
      this.method = method;
      this.url = url;
    }
    setRequestHeader(name: string, value: string) {
      this.headers[name] = value;
    }
    send(form: FormData) {
      this.form = form;
      this.sent = true;
    }
    abort() {
      this.aborted = true;
      this.onabort?.();
      this.onloadend?.();
    }
    answer(status: number, text: string) {
      this.status = status;
      this.responseText = text;
      this.onload?.();
    }
  }

  beforeEach(() => {
    setServerUrl("https://chat.example");
    setToken("tok");
    vi.stubGlobal("XMLHttpRequest", FakeXhr);
  });

  test("one multipart POST with the file, the rounded duration and only the token header", async () => {
    const done = uploadFile(new Blob(["abc"], { type: "audio/ogg" }), "voice-1.ogg", 1234.5);
    const xhr = FakeXhr.last;
    expect([xhr.method, xhr.url, xhr.headers]).toEqual(["POST", "https://chat.example/api/upload", { Authorization: "Bearer tok" }]);
    expect((xhr.form!.get("file") as File).name).toBe("voice-1.ogg");
    expect(xhr.form!.get("duration_ms")).toBe("1235");
    xhr.answer(200, '{"id":"f1","filename":"voice-1.ogg","mime":"audio/ogg","size":3}');
    await expect(done).resolves.toMatchObject({ id: "f1", size: 3 });
  });

  test("without a duration there is no duration part at all", () => {
    void uploadFile(new Blob(["abc"]), "a.txt");
    expect(FakeXhr.last.form!.has("duration_ms")).toBe(false);
  });

  test("progress is a fraction of the known total; events without a total are skipped", () => {
    const seen: number[] = [];
    void uploadFile(new Blob(["abcd"]), "a.txt", null, (f) => seen.push(f));
    const progress = (loaded: number, total: number, lengthComputable = true) =>
      FakeXhr.last.upload.onprogress!({ loaded, total, lengthComputable } as ProgressEvent);
    progress(0, 4);
    progress(1, 0, false);
    progress(2, 4);
    progress(4, 4);
    expect(seen).toEqual([0, 0.5, 1]);
  });

  test("aborting the signal stops the request and fails the upload as aborted, not as a lost connection", async () => {
    const abort = new AbortController();
    const done = uploadFile(new Blob(["x"]), "a.txt", null, null, abort.signal);
    abort.abort();
    expect(FakeXhr.last.aborted).toBe(true);
    await expect(done).rejects.toMatchObject({ name: "AbortError" });
  });

  test("a signal aborted before the start sends nothing", async () => {
    const abort = new AbortController();
    abort.abort();
    const done = uploadFile(new Blob(["x"]), "a.txt", null, null, abort.signal);
    expect(FakeXhr.last.sent).toBe(false);
    await expect(done).rejects.toMatchObject({ name: "AbortError" });
  });

  test("an upload that makes no progress for its bound, or gets no answer once sent, is ended with an error", async () => {
    vi.useFakeTimers();
    try {
      const progress: number[] = [];
      const silent = uploadFile(new Blob(["x"]), "a.txt", null, (f) => progress.push(f));
      const failed = expect(silent).rejects.toThrow("Сервер не отвечает");
      vi.advanceTimersByTime(UPLOAD_STALL_MS - 1);
      FakeXhr.last.upload.onprogress!({ lengthComputable: true, loaded: 1, total: 1 } as ProgressEvent);
      vi.advanceTimersByTime(UPLOAD_STALL_MS - 1);
      expect(FakeXhr.last.aborted).toBe(false);
      vi.advanceTimersByTime(1);
      await failed;
      expect([progress, FakeXhr.last.aborted]).toEqual([[1], true]);
    } finally {
      vi.useRealTimers();
    }
  });

  test.each<[string, (xhr: FakeXhr) => void, string]>([
    ["413 with an error text", (x) => x.answer(413, '{"error":"Файл больше 30 МБ"}'), "Файл больше 30 МБ"],
    ["500 with an empty body", (x) => x.answer(500, ""), "Ошибка загрузки (500)"],
    ["502 with HTML", (x) => x.answer(502, "<html>"), "Ошибка загрузки (502)"],
    ["no answer", (x) => x.onerror!(), "Нет связи с сервером"],
    ["a success that is not JSON", (x) => x.answer(200, "<html>"), "Сервер вернул непонятный ответ"],
    ["a success with no file record", (x) => x.answer(200, "{}"), "Сервер вернул непонятный ответ"],
    ["a success whose error is an object", (x) => x.answer(400, '{"error":{"code":1}}'), "Ошибка загрузки (400)"],
  ])("%s fails with its text", async (_case, finish, text) => {
    const done = uploadFile(new Blob(["x"]), "a.txt");
    finish(FakeXhr.last);
    await expect(done).rejects.toThrow(new Error(text));
  });
});

describe("against the test server", () => {
  let server: SpawnedServer;
  beforeAll(async () => {
    server = await spawnServer();
  });
  afterAll(() => server?.stop());
  afterEach(() => clearBlobCache());

  test("an upload with progress is downloaded back, with the token, byte for byte", async () => {
    const control = controlClient(server.url);
    const { token } = await control.createUser("anna");
    setServerUrl(server.url);
    setToken(token);
    const content = "Привет, ".repeat(4096);
    const seen: number[] = [];

    const record = await uploadFile(new Blob([content], { type: "text/plain" }), "note.txt", 1234.5, (f) => seen.push(f));
    expect(record).toMatchObject({ filename: "note.txt", mime: "text/plain", duration_ms: 1235 });
    expect(record.size).toBe(new TextEncoder().encode(content).length);
    expect(seen.length).toBeGreaterThan(0);
    expect(seen.every((f) => f >= 0 && f <= 1)).toBe(true);
    expect(seen).toEqual([...seen].sort((a, b) => a - b));

    await fileUrl(record.id);
    expect(made[0].type).toBe("application/octet-stream");
    expect(await made[0].text()).toBe(content);
    const [download] = await control.requests({ path: `/api/files/${record.id}`, method: "GET" });
    expect(download.headers.authorization).toBe("Bearer " + token);
  });

  test("a refused upload carries the server's text", async () => {
    setServerUrl(server.url);
    setToken("forged");
    await expect(uploadFile(new Blob(["x"]), "a.txt")).rejects.toThrow("Сессия недействительна, войдите снова");
  });
});
