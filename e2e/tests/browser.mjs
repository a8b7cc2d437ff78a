// What every browser test shares: Debian's Chromium through playwright-core, a
// fresh context per test with seeded local storage, a guard that fails a test
// on any request off loopback, and the test server's control client.
import assert from "node:assert/strict";
import { after, afterEach, before, beforeEach } from "node:test";
import { launchChromium } from "../chromium.mjs";
import { controlClient } from "../../test-server/control-client.mjs";

export const SERVER = process.env.E2E_SERVER_URL ?? "http://127.0.0.1:8765";
export const APP = process.env.E2E_APP_URL ?? "http://127.0.0.1:47812";
export const ARTIFACTS = process.env.E2E_ARTIFACTS ?? "build/e2e";
export const control = controlClient(SERVER);

const LOOPBACK = new Set(["127.0.0.1", "localhost", "[::1]"]);

function offLoopback(url) {
  const { protocol, hostname } = new URL(url);
  if (protocol === "data:" || protocol === "blob:" || protocol === "about:") return false;
  return !LOOPBACK.has(hostname);
}

/**
 * Fails the test on any request of the context off loopback. Watched, not routed:
 * a route holds every request of the page for a round trip through this process,
 * and the tests' network namespace has nothing but loopback to answer it anyway.
 */
function watchRequests(state, context) {
  context.on("request", (request) => offLoopback(request.url()) && state.strayRequests.push(request.url()));
}

/**
 * Registers the suite's hooks: one browser for the file (playwright gives it a
 * fresh user data dir, and any extra Chromium flags), a reset test server and a
 * fresh context before every test.
 * Answers an object whose `page` and `context` are the current test's.
 */
export function useBrowser({ viewport = { width: 1180, height: 780 }, flags = [] } = {}) {
  const state = { browser: null, context: null, page: null, strayRequests: [], pageErrors: [], extra: [] };

  before(async () => {
    state.browser = await launchChromium(flags);
  });
  after(async () => {
    await state.browser?.close();
  });

  beforeEach(async () => {
    await control.reset();
    state.strayRequests = [];
    state.pageErrors = [];
    state.context = await state.browser.newContext({ viewport });
    watchRequests(state, state.context);
    state.page = await state.context.newPage();
    state.page.on("websocket", (ws) => offLoopback(ws.url()) && state.strayRequests.push(ws.url()));
    state.page.on("pageerror", (error) => state.pageErrors.push(error.message));
  });

  afterEach(async () => {
    await state.context?.close();
    for (const context of state.extra.splice(0)) await context.close();
    assert.deepEqual(state.strayRequests, [], "requests off loopback");
    assert.deepEqual(state.pageErrors, [], "errors thrown in the page");
  });

  return state;
}

/**
 * A further browser context (a second user) under the same loopback guard and
 * error watch, closed after the test; answers its page.
 */
export async function extraPage(state, { viewport = { width: 1180, height: 780 } } = {}) {
  const context = await state.browser.newContext({ viewport });
  state.extra.push(context);
  watchRequests(state, context);
  const page = await context.newPage();
  page.on("pageerror", (error) => state.pageErrors.push(error.message));
  return page;
}

/** Opens the client on a page with a token in storage (signed in at once). */
export async function openSignedIn(page, token, storage = {}) {
  await seedStorage(page.context(), { merovin_token: token, ...storage });
  await page.goto(APP + "/");
  await waitSignedIn(page);
  return page;
}

/** Local storage as given on the first load (a reload keeps what the page left). */
function seedStorage(context, storage) {
  return context.addInitScript((entries) => {
    if (sessionStorage.getItem("e2e-seeded")) return;
    sessionStorage.setItem("e2e-seeded", "1");
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, storage);
}

/** Opens the client with local storage seeded once (a reload keeps what the page left). */
export async function openApp(state, storage = {}) {
  await seedStorage(state.context, storage);
  await state.page.goto(APP + "/");
  return state.page;
}

/**
 * Keeps the user's realtime socket down: the open ones are dropped and every
 * handshake is refused until `back`, which lets them in and waits until one is.
 */
export async function holdSocketDown(userId) {
  await control.fail("/ws", { status: 503, times: -1 });
  const dropped = await control.drop(userId);
  const back = async () => {
    await control.clearFaults();
    await control.waitForSockets(userId);
  };
  return { dropped, back };
}

/**
 * Holds the page's next request matching `url` (a route pattern): its answer is
 * composed by the server when it is asked for and handed to the page at
 * `release`. `asked` settles once the request is in.
 */
export async function holdAnswer(page, url) {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  let asked;
  const request = new Promise((resolve) => (asked = resolve));
  await page.route(
    url,
    async (route) => {
      const response = await route.fetch();
      asked();
      await released;
      await route.fulfill({ response });
    },
    { times: 1 },
  );
  return { asked: request, release };
}

export const storageOf = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

/** The signed-in state: the main screen is up and its friends sidebar shown. */
export async function waitSignedIn(page) {
  await page.waitForFunction(() => localStorage.getItem("merovin_token") && document.querySelector(".app .sidebar"));
}

export async function waitSignInScreen(page) {
  await page.locator("form.auth-card").waitFor();
}

export async function signIn(page, username, password = "secret1") {
  await page.getByLabel("Имя пользователя").fill(username);
  await page.getByLabel("Пароль").fill(password);
  await page.getByRole("button", { name: "Войти", exact: true }).click();
}
