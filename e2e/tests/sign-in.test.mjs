// The sign-in screen against the test server: signing in, registering, the
// server's own error texts, and the server address row.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import {
  ARTIFACTS, SERVER, control, openApp, signIn, storageOf, useBrowser, waitSignInScreen, waitSignedIn,
} from "./browser.mjs";

const browser = useBrowser();
const errorBox = () => browser.page.locator(".error-box");
const serverButton = () => browser.page.locator(".auth-foot .btn-quiet");
const serverHost = SERVER.replace(/^https?:\/\//, "");

/** Sets the server row to an address and closes it with "OK". */
async function setServer(page, address) {
  await serverButton().click();
  await page.locator(".server-row input").fill(address);
  await page.locator(".server-row .mini-btn").click();
}

describe("first start", () => {
  it("shows the sign-in screen with its exact texts and asks the server nothing", async () => {
    const seen = [];
    browser.context.on("request", (request) => seen.push(request.url()));
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await page.waitForLoadState("networkidle");

    assert.equal(await page.locator(".auth-head h1").textContent(), "Merovin");
    assert.equal(await page.locator(".auth-head p").textContent(), "С возвращением");
    assert.deepEqual(await page.locator(".auth-fields .field > span").allTextContents(), ["Имя пользователя", "Пароль"]);
    assert.equal(await page.getByLabel("Имя пользователя").getAttribute("placeholder"), "например, dorin");
    assert.equal(await page.getByLabel("Пароль").getAttribute("placeholder"), "минимум 6 символов");
    assert.equal(await page.locator(".btn-primary").textContent(), "Войти");
    assert.equal(await page.locator(".btn-link").textContent(), "Нет аккаунта? Создать");
    assert.equal(await page.locator(".by-tarvik").textContent(), "от команды Tarvik");
    assert.equal(await serverButton().textContent(), "Сервер: " + serverHost);
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("autocomplete")), "username");

    assert.deepEqual(seen.filter((url) => url.startsWith(SERVER)), []);
    assert.deepEqual(await control.requests(), []);
    await page.screenshot({ path: `${ARTIFACTS}/sign-in.png` });
  });
});

describe("signing in", () => {
  it("with the right password opens the signed-in state, stores the token and opens the socket", async () => {
    const { user } = await control.createUser({ username: "dorin", password: "secret1" });
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await signIn(page, "dorin");
    await waitSignedIn(page);
    assert.ok(await storageOf(page, "merovin_token"));
    await control.waitForSockets(user.id);
  });

  it("with a wrong password shows the server's own text and keeps the fields", async () => {
    await control.createUser({ username: "dorin", password: "secret1" });
    const answer = await fetch(SERVER + "/api/auth/login", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ username: "dorin", password: "wrong-pass" }),
    }).then((res) => res.json());
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await signIn(page, "dorin", "wrong-pass");
    await errorBox().waitFor();
    assert.equal(await errorBox().textContent(), answer.error);
    assert.equal(await page.getByLabel("Пароль").inputValue(), "wrong-pass");
    assert.equal(await storageOf(page, "merovin_token"), null);
  });

  it("with a server error without text shows «Ошибка сервера (500)»", async () => {
    await control.createUser({ username: "dorin" });
    await control.fail("/api/auth/login", { status: 500, body: "<html>internal</html>", contentType: "text/html" });
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await signIn(page, "dorin");
    await errorBox().waitFor();
    assert.equal(await errorBox().textContent(), "Ошибка сервера (500)");
  });

  it("shows «Подождите…» on the disabled button while the server is slow", async () => {
    await control.createUser({ username: "dorin" });
    await control.fail("/api/auth/login", { hang: true });
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await signIn(page, "dorin");
    const button = page.locator(".btn-primary");
    await page.waitForFunction(() => document.querySelector(".btn-primary")?.textContent === "Подождите…");
    assert.equal(await button.isDisabled(), true);
    await page.getByLabel("Пароль").press("Enter");
    assert.equal((await control.requests({ path: "/api/auth/login" })).length, 1);
  });
});

describe("registering", () => {
  for (const [title, displayName, expected] of [
    ["with a display name", "Дорин Т.", "Дорин Т."],
    ["without a display name, which becomes the user name", "", "dorin"],
  ]) {
    it(title, async () => {
      const page = await openApp(browser);
      await waitSignInScreen(page);
      await page.getByRole("button", { name: "Нет аккаунта? Создать" }).click();
      assert.equal(await page.locator(".auth-head p").textContent(), "Создайте аккаунт");
      await page.getByLabel("Имя пользователя").fill("dorin");
      if (displayName) await page.getByLabel("Отображаемое имя").fill(displayName);
      await page.getByLabel("Пароль").fill("secret1");
      await page.getByRole("button", { name: "Зарегистрироваться" }).click();
      await waitSignedIn(page);
      const [sent] = await control.requests({ path: "/api/auth/register" });
      assert.deepEqual(sent.body, { username: "dorin", display_name: expected, password: "secret1" });
      const { users } = await control.state();
      assert.deepEqual(users.map((u) => [u.username, u.display_name]), [["dorin", expected]]);
    });
  }

  it("keeps the typed fields across mode switches and clears the error", async () => {
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await signIn(page, "nobody", "secret1");
    await errorBox().waitFor();
    await page.getByRole("button", { name: "Нет аккаунта? Создать" }).click();
    assert.equal(await errorBox().count(), 0);
    await page.getByLabel("Отображаемое имя").fill("Никто");
    await page.getByRole("button", { name: "Уже есть аккаунт? Войти" }).click();
    await page.getByRole("button", { name: "Нет аккаунта? Создать" }).click();
    assert.deepEqual(
      [
        await page.getByLabel("Имя пользователя").inputValue(),
        await page.getByLabel("Отображаемое имя").inputValue(),
        await page.getByLabel("Пароль").inputValue(),
      ],
      ["nobody", "Никто", "secret1"],
    );
  });
});

describe("server row", () => {
  it("sends the next request to the new address: unreachable, then back with trailing slashes", async () => {
    await control.createUser({ username: "dorin" });
    const page = await openApp(browser);
    await waitSignInScreen(page);

    // Nothing listens on port 9 of loopback.
    await setServer(page, "http://127.0.0.1:9");
    assert.equal(await serverButton().textContent(), "Сервер: 127.0.0.1:9");
    await signIn(page, "dorin");
    await errorBox().waitFor();
    assert.equal(await errorBox().textContent(), "Нет связи с сервером");
    assert.deepEqual(await control.requests(), []);

    await setServer(page, SERVER + "///");
    assert.equal(await serverButton().textContent(), "Сервер: " + serverHost);
    assert.equal(await storageOf(page, "merovin_api"), SERVER);
    await page.getByRole("button", { name: "Войти", exact: true }).click();
    await waitSignedIn(page);
    assert.equal((await control.requests({ path: "/api/auth/login" })).length, 1);
  });
});
