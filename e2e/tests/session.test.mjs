// The stored token across starts: kept while the server accepts it or cannot
// be reached, dropped when it refuses; a session that a restarted server no
// longer knows ends on the sign-in screen; and no title bar in a plain browser.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { controlClient } from "../../test-server/control-client.mjs";
import { spawnServer } from "../../test-server/harness.mjs";
import { SERVER, control, openApp, signIn, storageOf, useBrowser, waitSignInScreen, waitSignedIn } from "./browser.mjs";

const browser = useBrowser();

describe("stored token", () => {
  it("keeps the user signed in across a reload, checked once with the token", async () => {
    const { user } = await control.createUser({ username: "dorin" });
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await signIn(page, "dorin");
    await waitSignedIn(page);
    const token = await storageOf(page, "merovin_token");

    await page.reload();
    await waitSignedIn(page);
    const checks = await control.requests({ path: "/api/me" });
    assert.deepEqual(checks.map((r) => [r.method, r.headers.authorization]), [["GET", "Bearer " + token]]);
    assert.equal(await storageOf(page, "merovin_token"), token);
    await control.waitForSockets(user.id);
  });

  it("drops a token the server refuses and shows the sign-in screen, keeping the other keys", async () => {
    const prefs = JSON.stringify({ theme: "slate" });
    const page = await openApp(browser, { merovin_token: "not-a-token", merovin_prefs: prefs });
    await waitSignInScreen(page);
    await page.waitForFunction(() => localStorage.getItem("merovin_token") === null);
    assert.equal(await page.locator(".error-box").count(), 0);
    assert.equal(await storageOf(page, "merovin_prefs"), prefs);
    assert.equal((await control.requests({ path: "/api/me" })).length, 1);
  });

  for (const [title, fault] of [
    ["down at start", { cut: true }],
    ["failing at start", { status: 503 }],
  ]) {
    it(`keeps the token while the server is ${title}, and signs in by itself once it answers`, async () => {
      const { user, token } = await control.createUser({ username: "dorin" });
      await control.fail("/api/me", { ...fault, times: -1 });
      const page = await openApp(browser, { merovin_token: token });
      await page.getByRole("status").filter({ hasText: "Нет связи с сервером — пробуем снова…" }).waitFor();
      await control.waitFor(async () => (await control.requests({ path: "/api/me" })).length >= 2);
      assert.equal(await storageOf(page, "merovin_token"), token);
      assert.equal(await page.locator("form.auth-card").count(), 0);

      await control.clearFaults();
      await waitSignedIn(page);
      await control.waitForSockets(user.id);
      assert.equal(await storageOf(page, "merovin_token"), token);
    });
  }

  it("«Войти заново» leaves the wait for the server for the sign-in screen", async () => {
    const { token } = await control.createUser({ username: "dorin" });
    await control.fail("/api/me", { cut: true, times: -1 });
    const page = await openApp(browser, { merovin_token: token });
    await page.getByRole("button", { name: "Войти заново" }).click();
    await waitSignInScreen(page);
    assert.equal(await storageOf(page, "merovin_token"), null);
  });

  it("sign-out drops the token and the socket, keeping merovin_prefs and merovin_api", async () => {
    const { user, token } = await control.createUser({ username: "dorin" });
    const prefs = JSON.stringify({ theme: "slate" });
    const api = SERVER;
    const page = await openApp(browser, { merovin_token: token, merovin_prefs: prefs, merovin_api: api });
    await waitSignedIn(page);
    await control.waitForSockets(user.id);
    await page.getByRole("button", { name: "Выйти", exact: true }).click();
    await waitSignInScreen(page);
    assert.equal(await storageOf(page, "merovin_token"), null);
    assert.equal(await storageOf(page, "merovin_prefs"), prefs);
    assert.equal(await storageOf(page, "merovin_api"), api);
    await control.waitFor(async () => (await control.sockets(user.id)) === 0);
  });
});

describe("a session the server no longer knows", () => {
  // A test server of this test's own, stopped and started again on its port
  // (the namespace is private, so a fixed one is free): it forgets every session.
  const PORT = String(Number(new URL(SERVER).port) + 10);
  const start = () => spawnServer({ args: ["--port", PORT] });

  it("ends on the sign-in screen with its word, the token gone, after the server restarted", async () => {
    let server = await start();
    try {
      const own = controlClient(server.url);
      const { user, token } = await own.createUser({ username: "dorin", display_name: "Дорин" });
      const page = await openApp(browser, { merovin_token: token, merovin_api: server.url });
      await waitSignedIn(page);
      await own.waitForSockets(user.id);
      await server.stop();
      // the main screen waits for the server as long as it is down
      await page.locator(".conn.off").waitFor();
      assert.equal(await storageOf(page, "merovin_token"), token);
      server = await start();
      await waitSignInScreen(page);
      await page.getByRole("status").filter({ hasText: "Сеанс завершён — войдите снова" }).waitFor();
      assert.equal(await storageOf(page, "merovin_token"), null);
      assert.equal(await storageOf(page, "merovin_api"), server.url);
    } finally {
      await server.stop();
    }
  });

  // [what the check of the user answers after a history request was refused, whether the session ends]
  for (const [check, ends] of [
    [401, true],
    [403, true],
    [200, false],
  ]) {
    it(`a refused request, with the check of the user answering ${check}, ${ends ? "ends" : "keeps"} the session`, async () => {
      const anna = await control.createUser({ username: "anna" });
      const boris = await control.createUser({ username: "boris" });
      await control.befriend(anna.user.id, boris.user.id);
      const page = await openApp(browser, { merovin_token: anna.token });
      await waitSignedIn(page);
      const refused = { status: 401, error: "Сессия недействительна, войдите снова" };
      await control.fail("/api/messages/*", { ...refused, method: "GET" });
      if (ends) await control.fail("/api/me", { ...refused, status: check });
      await page.locator(`.sidebar [data-friend-id="${boris.user.id}"]`).click();
      if (ends) {
        await waitSignInScreen(page);
        await page.getByRole("status").filter({ hasText: "Сеанс завершён — войдите снова" }).waitFor();
        assert.equal(await storageOf(page, "merovin_token"), null);
        return;
      }
      // the check was answered before the history asked for again is: the user stays
      await page.getByText("Не удалось загрузить сообщения.").waitFor();
      await control.waitFor(async () => (await control.requests({ path: "/api/me" })).length === 2);
      await page.getByRole("button", { name: "Повторить" }).click();
      await page.locator(".chat-empty").waitFor();
      assert.equal(await storageOf(page, "merovin_token"), anna.token);
    });
  }
});

describe("plain browser", () => {
  it("refuses and reports a request off loopback (the guard every test runs under)", async () => {
    const page = await openApp(browser);
    await waitSignInScreen(page);
    const outcome = await page.evaluate(() => fetch("http://192.0.2.7/probe").then(() => "answered", () => "refused"));
    assert.equal(outcome, "refused");
    assert.deepEqual(browser.strayRequests, ["http://192.0.2.7/probe"]);
    browser.strayRequests.length = 0;
  });

  it("draws no title bar and keeps --titlebar-h at 0px", async () => {
    const page = await openApp(browser);
    await waitSignInScreen(page);
    assert.equal(await page.locator(".titlebar").count(), 0);
    const root = await page.evaluate(() => ({
      hasClass: document.documentElement.classList.contains("has-titlebar"),
      height: getComputedStyle(document.documentElement).getPropertyValue("--titlebar-h").trim(),
      firstChild: document.getElementById("root")?.firstElementChild?.className,
    }));
    assert.deepEqual(root, { hasClass: false, height: "0px", firstChild: "auth" });
  });
});
