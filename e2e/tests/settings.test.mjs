// The settings dialog through the whole client: opened from the main screen,
// its controls take effect at once and survive a reload, profile pictures are
// cropped and seen by a friend, the password, reset, wipe and server address
// actions, the notification permission, and the narrow and reduced-motion rules.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { animationsDone } from "../chromium.mjs";
import { APP, SERVER, control, openApp, signIn, storageOf, useBrowser, waitSignedIn, waitSignInScreen } from "./browser.mjs";

const browser = useBrowser();

async function signedIn(username, storage = {}) {
  const { user, token } = await control.createUser({ username });
  const page = await openApp(browser, { merovin_token: token, ...storage });
  await waitSignedIn(page);
  return { page, user, token };
}

async function openSettings(page) {
  await page.locator(".sidebar").getByRole("button", { name: "Настройки", exact: true }).click();
  await page.getByRole("dialog", { name: "Настройки" }).waitFor();
}

const openSection = (page, label) =>
  page.locator(".settings-nav").getByRole("button", { name: label, exact: true }).click();

const toast = (page, text) => page.locator(".toasts").getByText(text, { exact: true }).waitFor();

const rootStyle = (page, name) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

/** A PNG of the given size drawn in the page: red with a blue middle. */
async function pngOf(page, width, height) {
  const bytes = await page.evaluate(async ([w, h]) => {
    const canvas = new OffscreenCanvas(w, h);
    const context = canvas.getContext("2d");
    context.fillStyle = "#f00";
    context.fillRect(0, 0, w, h);
    context.fillStyle = "#00f";
    context.fillRect(w / 2 - 10, h / 2 - 10, 20, 20);
    const blob = await canvas.convertToBlob({ type: "image/png" });
    return [...new Uint8Array(await blob.arrayBuffer())];
  }, [width, height]);
  return { name: "picture.png", mimeType: "image/png", buffer: Buffer.from(bytes) };
}

describe("preferences", () => {
  // [section, what is done, how the page shows it]: each row is checked at once and after a reload.
  const CONTROLS = [
    ["Внешний вид", (p) => p.getByRole("button", { name: /Сланец/ }).click(), (p) => p.evaluate(() => document.documentElement.dataset.theme), "slate"],
    ["Внешний вид", (p) => p.getByLabel("Акцент Мята").click(), (p) => rootStyle(p, "--accent"), "#10b981"],
    ["Внешний вид", (p) => p.getByLabel("Размер текста").fill("115"), (p) => rootStyle(p, "--font-scale"), "1.15"],
    ["Приватность", (p) => p.getByRole("switch", { name: "Проверка орфографии" }).click(), (p) => p.getByRole("switch", { name: "Проверка орфографии" }).getAttribute("aria-checked"), "false"],
    ["Чат", (p) => p.getByRole("button", { name: "AM / PM" }).click(), (p) => p.getByRole("button", { name: "AM / PM" }).getAttribute("aria-pressed"), "true"],
    ["Звук", (p) => p.getByLabel("Громкость").fill("35"), (p) => p.locator(".setting-value").first().textContent(), "35%"],
    ["Звонки", (p) => p.getByRole("button", { name: "30", exact: true }).click(), (p) => p.getByRole("button", { name: "30", exact: true }).getAttribute("aria-pressed"), "true"],
  ];

  it("each control takes effect at once and survives a reload", async () => {
    const { page } = await signedIn("anna");
    await openSettings(page);
    for (const [section, act, shown, expected] of CONTROLS) {
      await openSection(page, section);
      await act(page);
      assert.equal(await shown(page), expected, section);
    }
    const stored = JSON.parse(await storageOf(page, "merovin_prefs"));
    assert.deepEqual(
      [stored.theme, stored.accent, stored.fontScale, stored.spellcheck, stored.timeFormat, stored.volume, stored.screenFps],
      ["slate", "mint", 1.15, false, "12", 0.35, 30],
    );

    await page.reload();
    await waitSignedIn(page);
    await openSettings(page);
    for (const [section, , shown, expected] of CONTROLS) {
      await openSection(page, section);
      assert.equal(await shown(page), expected, section + " after the reload");
    }
  });

  it("a plain browser offers thirteen sections, without start-up", async () => {
    const { page } = await signedIn("anna");
    await openSettings(page);
    assert.equal(await page.locator(".settings-nav button").count(), 13);
    assert.equal(await page.getByRole("button", { name: "Запуск и трей" }).count(), 0);
  });

  it("reset brings back the default look at once and keeps the custom sounds", async () => {
    const { page } = await signedIn("anna", {
      merovin_prefs: JSON.stringify({ theme: "abyss", accent: "gold", fontScale: 1.2 }),
      merovin_sound_message: "data:audio/wav;base64,UklGRg==",
    });
    await openSettings(page);
    await openSection(page, "Хранилище");
    await page.getByRole("button", { name: "Сбросить настройки" }).click();
    await toast(page, "Настройки сброшены");
    assert.deepEqual(
      [await page.evaluate(() => document.documentElement.dataset.theme), await rootStyle(page, "--accent"), await rootStyle(page, "--font-scale")],
      ["midnight", "#6d5efc", "1"],
    );
    assert.equal(await storageOf(page, "merovin_sound_message"), "data:audio/wav;base64,UklGRg==");
  });

  it("in every section the last row of a card has no bottom line and the others have one", async () => {
    const { page } = await signedIn("anna");
    await openSettings(page);
    const labels = await page.locator(".settings-nav button").allTextContents();
    const wrong = [];
    for (const label of labels) {
      await openSection(page, label);
      await page.locator(".pane-head h2", { hasText: label }).waitFor();
      const lines = await page.locator(".settings-pane").evaluate((pane) =>
        [...pane.querySelectorAll(".card-body")].map((body) =>
          [...body.querySelectorAll(":scope > .setting-row")].map((row) => getComputedStyle(row).borderBottomWidth),
        ),
      );
      for (const card of lines) {
        const expected = card.map((_, i) => (i === card.length - 1 ? "0px" : "1px"));
        if (JSON.stringify(card) !== JSON.stringify(expected)) wrong.push([label, card]);
      }
    }
    assert.deepEqual(wrong, []);
  });

  it("a custom sound that storage cannot hold is refused and the previous one stays", async () => {
    const previous = "data:audio/wav;base64,UklGRg==";
    const { page } = await signedIn("anna", { merovin_sound_ringtone: previous });
    // Fill storage until about 1 MB is left, less than the file's data: URL needs.
    await page.evaluate(() => {
      const chunk = "x".repeat(512 * 1024);
      for (let i = 0; ; i++) {
        try {
          localStorage.setItem("filler" + i, chunk);
        } catch {
          localStorage.removeItem("filler" + (i - 1));
          localStorage.removeItem("filler" + (i - 2));
          break;
        }
      }
    });
    await openSettings(page);
    await openSection(page, "Звук");
    await page.getByText("Входящий звонок").locator("xpath=ancestor::div[contains(@class,'setting-row')]").getByRole("button", { name: "Выбрать" }).click();
    await page.getByTestId("sound-input").setInputFiles({
      name: "ring.wav",
      mimeType: "audio/wav",
      buffer: Buffer.alloc(1536 * 1024),
    });
    await toast(page, "Не хватает места для звука — выберите файл поменьше или верните стандартные");
    assert.equal(await storageOf(page, "merovin_sound_ringtone"), previous);
    assert.equal(await page.evaluate(() => document.querySelector(".settings-pane").textContent.includes("свой файл")), true);
  });
});

describe("notification permission", () => {
  /** Replaces the system's answer to a permission request, starting from `initial`. */
  const stubPermission = (initial, answer) =>
    browser.context.addInitScript(
      ([start, reply]) => {
        let state = start;
        Object.defineProperty(Notification, "permission", { get: () => state });
        Notification.requestPermission = async () => (state = reply);
      },
      [initial, answer],
    );

  for (const [initial, answer, text] of [
    ["default", "granted", "Уведомления включены"],
    ["default", "denied", "Система не выдала разрешение на уведомления"],
    ["denied", "denied", "Система не выдала разрешение на уведомления"],
  ]) {
    it(`${initial}, answered ${answer}: "${text}"`, async () => {
      await stubPermission(initial, answer);
      const { page } = await signedIn("anna");
      await openSettings(page);
      await openSection(page, "Уведомления");
      // in a browser, the hint names the browser's settings
      if (initial === "denied") {
        await page.getByText("Браузер запретил уведомления — разрешите их для Merovin в настройках браузера.").waitFor();
      }
      await page.getByRole("button", { name: "Разрешить" }).click();
      await toast(page, text);
      const switchShown = await page.getByRole("switch", { name: "Системные уведомления" }).count();
      assert.equal(switchShown, answer === "granted" ? 1 : 0);
      const stored = JSON.parse((await storageOf(page, "merovin_prefs")) ?? "{}");
      assert.equal(stored.desktopNotifications === true, answer === "granted");
    });
  }

  it("granted before opening: the switch shows at once", async () => {
    await browser.context.grantPermissions(["notifications"], { origin: APP });
    const { page } = await signedIn("anna");
    await openSettings(page);
    await openSection(page, "Уведомления");
    assert.equal(await page.getByRole("switch", { name: "Системные уведомления" }).getAttribute("aria-checked"), "false");
  });
});

describe("profile and account", () => {
  it("avatar and banner are cropped, uploaded and seen by a friend", async () => {
    const { page, user } = await signedIn("anna");
    const { token: borisToken } = await control.createUser({ username: "boris" });
    await control.befriend("anna", "boris");
    await openSettings(page);
    const picture = await pngOf(page, 4000, 3000);
    await page.getByTestId("banner-input").setInputFiles(picture);
    await toast(page, "Баннер обновлён");
    await page.getByTestId("avatar-input").setInputFiles(picture);
    await toast(page, "Аватар обновлён");
    await page.locator(".avatar-drop img.avatar").waitFor();
    await page.locator(".banner-edit img.banner-img").waitFor();

    const friends = await (await fetch(SERVER + "/api/friends", { headers: { Authorization: "Bearer " + borisToken } })).json();
    const anna = friends.find((f) => f.id === user.id);
    const sizeOf = (id) =>
      page.evaluate(
        async ([server, path, token]) => {
          const res = await fetch(server + path, { headers: { Authorization: "Bearer " + token } });
          const bitmap = await createImageBitmap(await res.blob());
          return [res.headers.get("Content-Type"), bitmap.width, bitmap.height];
        },
        [SERVER, "/api/avatars/" + id, borisToken],
      );
    assert.deepEqual(await sizeOf(anna.banner_id), ["image/jpeg", 1280, 480]);
    assert.deepEqual(await sizeOf(anna.avatar_id), ["image/jpeg", 512, 512]);

    await page.getByRole("button", { name: "Убрать" }).first().click();
    await toast(page, "Баннер убран");
    await page.getByText("Баннер не выбран").waitFor();
  });

  it("a picture too thin to crop is refused with a clear error", async () => {
    const { page } = await signedIn("anna");
    await openSettings(page);
    await page.getByTestId("banner-input").setInputFiles(await pngOf(page, 1, 600));
    await toast(page, "Картинка слишком маленькая — выберите побольше");
    const uploads = await control.requests({ path: "/api/upload" });
    assert.equal(uploads.length, 0);
  });

  it("the name is saved and the profile reads Всё сохранено", async () => {
    const { page, user } = await signedIn("anna");
    await openSettings(page);
    await page.getByLabel("Отображаемое имя").fill("  Анна Петрова ");
    await page.getByRole("button", { name: "Сохранить" }).click();
    await toast(page, "Профиль сохранён");
    await page.getByRole("button", { name: "Всё сохранено" }).waitFor();
    const state = await control.state();
    assert.equal(state.users.find((u) => u.id === user.id).display_name, "Анна Петрова");
  });

  it("password: a wrong current one, then the right one, then signing in with the new one", async () => {
    const { page } = await signedIn("anna");
    await openSettings(page);
    await openSection(page, "Аккаунт");
    await page.getByLabel("Текущий пароль").fill("wrong-one");
    await page.getByLabel("Новый пароль").fill("secret2");
    await page.getByRole("button", { name: "Изменить пароль" }).click();
    await page.locator(".error-box").waitFor();
    assert.equal(await page.getByLabel("Текущий пароль").inputValue(), "wrong-one");

    await page.getByLabel("Текущий пароль").fill("secret1");
    await page.getByRole("button", { name: "Изменить пароль" }).click();
    await page.locator(".ok-box", { hasText: "Пароль изменён" }).waitFor();
    assert.equal(await page.getByLabel("Новый пароль").inputValue(), "");

    await page.getByRole("button", { name: "Выйти из аккаунта" }).click();
    await waitSignInScreen(page);
    await signIn(page, "anna", "secret1");
    await page.locator(".auth .error-box").waitFor();
    await signIn(page, "anna", "secret2");
    await waitSignedIn(page);
  });
});

describe("storage and developer", () => {
  it("a new server address signs out first: the token never reaches it, and the sign-in screen says the address was saved", async () => {
    const seen = [];
    await browser.context.route("http://127.0.0.1:47999/**", (route) => {
      seen.push([route.request().url(), route.request().headers()["authorization"] ?? null]);
      return route.fulfill({ status: 503, body: "" });
    });
    const { page } = await signedIn("anna");
    await openSettings(page);
    await openSection(page, "Для разработчиков");
    await page.getByLabel("Адрес сервера").fill("http://127.0.0.1:47999/");
    await page.getByRole("button", { name: "Применить" }).click();
    await waitSignInScreen(page);
    await page.locator(".auth").getByText("Адрес сохранён — войдите на новом сервере", { exact: true }).waitFor();
    assert.equal(await page.locator(".auth-foot .btn-quiet").textContent(), "Сервер: 127.0.0.1:47999");
    assert.equal(await storageOf(page, "merovin_api"), "http://127.0.0.1:47999");
    assert.equal(await storageOf(page, "merovin_token"), null);
    await page.reload();
    await waitSignInScreen(page);
    assert.deepEqual(seen.filter(([, auth]) => auth !== null), []);
  });

  it("the response time is a whole number of milliseconds; the id is shown", async () => {
    const { page, user } = await signedIn("anna");
    await openSettings(page);
    await openSection(page, "Для разработчиков");
    await page.getByRole("button", { name: "Проверить" }).click();
    await page.getByText(/^\d+ мс$/).waitFor();
    await page.locator(".setting-value.mono", { hasText: user.id }).waitFor();
  });

  it("wiping local data reloads into the sign-in screen on the built-in address", async () => {
    const { page } = await signedIn("anna", {
      merovin_prefs: JSON.stringify({ theme: "slate" }),
      merovin_sound_message: "data:audio/wav;base64,UklGRg==",
      merovin_recent_emoji: JSON.stringify(["🙂"]),
    });
    await openSettings(page);
    await openSection(page, "Для разработчиков");
    await page.getByRole("button", { name: "Стереть и перезагрузить" }).click();
    await waitSignInScreen(page);
    const keys = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("merovin_")));
    assert.deepEqual(keys, []);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), "midnight");
  });

  it("clearing the cache shows 0 files", async () => {
    const { page } = await signedIn("anna");
    await openSettings(page);
    await openSection(page, "Хранилище");
    await page.getByRole("button", { name: "Очистить" }).click();
    await toast(page, "Кэш очищен");
    await page.getByText("0 в памяти этой сессии").waitFor();
  });
});

describe("narrow window and reduced motion", () => {
  const layout = (page) =>
    page.evaluate(() => {
      const modal = document.querySelector(".modal").getBoundingClientRect();
      const nav = document.querySelector(".settings-nav");
      const title = document.querySelector(".nav-group-title");
      return {
        modal: [Math.round(modal.width), Math.round(modal.height)],
        navDirection: getComputedStyle(nav).flexDirection,
        groupTitle: getComputedStyle(title).display,
        panePadding: getComputedStyle(document.querySelector(".settings-pane")).padding,
      };
    });

  for (const [width, narrow] of [
    [760, true],
    [761, false],
  ]) {
    it(`at ${width} px the dialog ${narrow ? "fills the window with a strip of sections" : "keeps its column"}`, async () => {
      await browser.page.setViewportSize({ width, height: 700 });
      const { page } = await signedIn("anna");
      await openSettings(page);
      // read once the opening animation has run, however long a loaded machine takes over it
      // (a loading placeholder's endless shimmer is no part of it)
      await animationsDone(page.locator(".modal"), { subtree: true });
      const shown = await layout(page);
      const below = await page.evaluate(() => window.innerHeight - document.querySelector(".overlay").getBoundingClientRect().top);
      if (narrow) {
        assert.deepEqual(shown, { modal: [760, Math.round(below)], navDirection: "row", groupTitle: "none", panePadding: "18px 16px 26px" });
      } else {
        assert.equal(shown.navDirection, "column");
        assert.equal(shown.groupTitle, "block");
        assert.equal(shown.panePadding, "22px 26px 30px");
      }
    });
  }

  it("with reduced motion the pane's entrance jumps to its end", async () => {
    await browser.page.emulateMedia({ reducedMotion: "reduce" });
    const { page } = await signedIn("anna");
    await openSettings(page);
    await openSection(page, "Звук");
    const animation = await page.evaluate(() => {
      const style = getComputedStyle(document.querySelector(".settings-pane"));
      return [style.animationName, style.animationDuration];
    });
    assert.deepEqual(animation, ["pane-in", "1e-05s"]);
  });
});
