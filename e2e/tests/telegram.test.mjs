// The Telegram bridge through the whole client against the test server's fake
// account: linking in three steps, the dialog list, a chat's history, sending
// with acknowledgement and retry, pushed and edited messages, and unlinking.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { ARTIFACTS, control, holdAnswer, holdSocketDown, openApp, useBrowser, waitSignedIn } from "./browser.mjs";

const browser = useBrowser();

/** A signed-in user (Telegram linked unless told otherwise) with the Telegram source shown. */
async function openTelegram(settings = { linked: true }) {
  const { user, token } = await control.createUser({ username: "dorin" });
  await control.telegram(user.id, settings);
  const page = await openApp(browser, { merovin_token: token });
  await waitSignedIn(page);
  await control.waitForSockets(user.id);
  await page.locator(".source-tab", { hasText: "Telegram" }).click();
  return { page, user };
}

const sidebar = (page) => page.locator("aside.sidebar");
const rows = (page) => page.locator("nav.sidebar-scroll > button.row");
const row = (page, title) => rows(page).filter({ hasText: title });
const bubbles = (page) => page.locator(".chat .bubble");
const bodies = (page) => page.locator(".chat .bubble .bubble-body");
const toast = (page, text) => page.locator(".toast .toast-text", { hasText: text });

async function openChat(page, title) {
  await row(page, title).click();
  await page.locator(".chat-head strong", { hasText: title }).waitFor();
}

/** The user's socket kept down until `back`, as the own chats' sidebar shows (Telegram's shows no connection). */
async function socketDown(page, user) {
  const socket = await holdSocketDown(user.id);
  await page.locator(".source-tab", { hasText: "Merovin" }).click();
  await page.locator(".conn.off").waitFor();
  await page.locator(".source-tab", { hasText: "Telegram" }).click();
  return socket;
}

async function typeAndSend(page, title, text) {
  const input = page.getByLabel("Сообщение для " + title, { exact: true });
  await input.fill(text);
  await input.press("Enter");
}

describe("linking an account", () => {
  it("phone, code and cloud password link it and list its dialogs", async () => {
    const { page, user } = await openTelegram({ password: "облако", hint: "кот" });
    await page.getByLabel("Номер телефона").fill("+7 900 111-22-33");
    await page.getByRole("button", { name: "Получить код" }).click();
    await toast(page, "Код отправлен в Telegram").waitFor();
    assert.equal(await page.locator(".tg-login p").textContent(), "Код пришёл в Telegram на +7 900 111-22-33.");

    await page.getByLabel("Код из Telegram").fill("12345");
    await page.getByLabel("Код из Telegram").press("Enter");
    await toast(page, "Включена двухэтапная проверка — нужен пароль").waitFor();
    assert.equal(await page.locator(".tg-login p").textContent(), "На аккаунте включена двухэтапная проверка. Подсказка: кот");

    await page.getByLabel("Облачный пароль Telegram").fill("облако");
    await page.getByRole("button", { name: "Подтвердить" }).click();
    await toast(page, "Telegram подключён").waitFor();
    await row(page, "Алиса").waitFor();
    assert.deepEqual(await rows(page).locator("strong").allTextContents(), ["Алиса", "Новости"]);
    assert.equal(await page.locator(".tg-head .me-text strong").textContent(), "Тест");
    assert.equal(await page.locator(".tg-head .conn").textContent(), "@merovin_test");
    assert.equal(await page.locator(".tg-login").count(), 0);

    const sent = await control.requests({ path: "/api/telegram/login/*" });
    assert.deepEqual(sent.map((r) => [r.path, r.body]), [
      ["/api/telegram/login/code", { phone: "+7 900 111-22-33" }],
      ["/api/telegram/login/verify", { code: "12345" }],
      ["/api/telegram/login/password", { password: "облако" }],
    ]);
    assert.equal((await control.telegram(user.id, {})).linked, true);
    await page.screenshot({ path: `${ARTIFACTS}/telegram-dialogs.png` });
  });

  it("a wrong code shows the server's text and keeps the form with the code typed", async () => {
    const { page } = await openTelegram({ awaiting: "code" });
    await page.getByLabel("Код из Telegram").fill("00000");
    await page.getByRole("button", { name: "Войти" }).click();
    await page.locator('.toast[data-kind="error"] .toast-text', { hasText: "Неверный код" }).waitFor();
    assert.equal(await page.getByLabel("Код из Telegram").inputValue(), "00000");
    assert.equal(await page.getByRole("button", { name: "Войти" }).isEnabled(), true);
    assert.equal(await rows(page).count(), 0);
  });

  it("draws the caret of an empty field beside its centred hint, not through it", async () => {
    const { page } = await openTelegram({ awaiting: "code" });
    const field = page.getByLabel("Код из Telegram");
    await field.waitFor();
    // the hint in pure green and the caret in pure red, so that each shows by its colour
    await page.addStyleTag({ content: ".tg-login .text-input { caret-color: #f00 } .tg-login .text-input::placeholder { color: #0f0; opacity: 1 }" });
    await field.focus();
    // the columns of each colour in a shot of the field; the caret blinks, so shots are taken until it shows
    const columnsOf = (shot) =>
      page.evaluate(async (png) => {
        const image = new Image();
        image.src = "data:image/png;base64," + png;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const { data, width } = context.getImageData(0, 0, image.width, image.height);
        const red = new Set();
        const green = new Set();
        for (let i = 0; i < data.length; i += 4) {
          const [r, g, b] = data.slice(i, i + 3);
          if (r > 200 && g < 80 && b < 80) red.add((i / 4) % width);
          if (g > 160 && r < 100 && b < 100) green.add((i / 4) % width);
        }
        return { red: [...red], green: [...green] };
      }, shot.toString("base64"));
    let seen;
    await control.waitFor(async () => {
      seen = await columnsOf(await field.screenshot({ caret: "initial" }));
      return seen.red.length > 0 && seen.green.length > 0;
    });
    const hint = [Math.min(...seen.green), Math.max(...seen.green)];
    assert.ok(seen.red.every((x) => x < hint[0] || x > hint[1]), `caret at ${seen.red}, hint over ${hint}`);
    // the code typed stands centred, as the field's text does
    await field.fill("12345");
    assert.equal(await field.evaluate((el) => getComputedStyle(el).textAlign), "center");
  });

  it("a server without Telegram keys shows the set-up note", async () => {
    const { page } = await openTelegram({ configured: false });
    await sidebar(page).locator(".sb-empty code", { hasText: "TELEGRAM_API_ID" }).waitFor();
    assert.equal(await page.locator(".tg-login").count(), 0);
  });
});

describe("dialogs", () => {
  it("are listed with unread counts, searched, and opened with their history, read at once", async () => {
    const { page } = await openTelegram();
    await row(page, "Алиса").waitFor();
    assert.equal(await row(page, "Алиса").locator(".badge").textContent(), "1");
    assert.equal(await page.locator(".source-tab.on .badge").textContent(), "1");
    assert.deepEqual(await rows(page).locator(".row-sub").allTextContents(), ["Привет!", "нет сообщений"]);

    const search = page.getByLabel("Поиск по чатам Telegram");
    await search.fill("  НОВ ");
    assert.deepEqual(await rows(page).locator("strong").allTextContents(), ["Новости"]);
    await search.fill("zz");
    await sidebar(page).locator(".sb-empty", { hasText: "По запросу «zz» ничего нет." }).waitFor();
    await search.press("Escape");
    assert.equal(await rows(page).count(), 2);

    await openChat(page, "Алиса");
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();
    assert.equal(await row(page, "Алиса").getAttribute("aria-current"), "true");
    assert.equal(await row(page, "Алиса").locator(".badge").count(), 0);
    assert.equal(await page.locator(".source-tab.on .badge").count(), 0);
    const reads = await control.requests({ path: "/api/telegram/read" });
    assert.deepEqual(reads.map((r) => r.body), [{ chat_id: 1001 }]);
    const history = await control.requests({ path: "/api/telegram/messages/*" });
    assert.deepEqual(history.map((r) => [r.path, r.query.limit]), [["/api/telegram/messages/1001", "60"]]);
  });
});

describe("failed loads", () => {
  it("a dialog list and a chat's history that fail say so and load on a retry", async () => {
    const { user, token } = await control.createUser({ username: "dorin" });
    await control.telegram(user.id, { linked: true });
    await control.fail("/api/telegram/dialogs", { status: 500, error: "сбой" });
    await control.fail("/api/telegram/messages/1001", { status: 503, times: 2 });
    const page = await openApp(browser, { merovin_token: token });
    await waitSignedIn(page);
    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await sidebar(page).getByText("Не удалось загрузить список чатов.").waitFor();
    assert.equal(await sidebar(page).getByText("Чатов не нашлось", { exact: false }).count(), 0);
    await sidebar(page).getByRole("button", { name: "Повторить" }).click();

    await openChat(page, "Алиса");
    const chat = page.locator(".chat");
    await chat.getByText("Не удалось загрузить сообщения.").waitFor();
    assert.equal(await chat.getByText("Переписка пуста", { exact: false }).count(), 0);
    await chat.getByRole("button", { name: "Повторить" }).click();
    await chat.getByText("Не удалось загрузить сообщения.").waitFor();
    // a click on the row again tries again
    await row(page, "Алиса").click();
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();
    assert.equal(await chat.getByText("Не удалось загрузить сообщения.").count(), 0);
    assert.equal((await control.requests({ path: "/api/telegram/messages/1001" })).length, 3);
  });
});

describe("the open chat", () => {
  it("a send goes as a JSON number without an attachment and is replaced by the stored message, shown once even when echoed", async () => {
    const { page, user } = await openTelegram({ linked: true, echo: true });
    await openChat(page, "Алиса");
    await typeAndSend(page, "Алиса", "Как дела?");
    const sent = bubbles(page).filter({ hasText: "Как дела?" });
    await page.waitForFunction(() => {
      const mine = [...document.querySelectorAll(".chat .bubble")].filter((b) => b.textContent.includes("Как дела?"));
      return mine.length === 1 && !mine[0].classList.contains("pending") && /^\d+$/.test(mine[0].getAttribute("data-message-id"));
    });
    const [request] = await control.requests({ path: "/api/telegram/send" });
    assert.deepEqual(request.body, { chat_id: 1001, body: "Как дела?", kind: "text" });
    const echoed = await control.socketLog({ user: user.id, type: "tg_message" });
    assert.equal(echoed.length, 1, "the server echoed the send");
    await control.telegramMessage(user.id, "1001", { body: "Хорошо" });
    await bodies(page).filter({ hasText: "Хорошо" }).waitFor();
    assert.equal(await sent.count(), 1);
    assert.equal(await row(page, "Алиса").locator(".row-sub").textContent(), "Хорошо");
  });

  it("picked files are uploaded and sent with their kind and attachment id", async () => {
    const { page } = await openTelegram();
    await openChat(page, "Алиса");
    const png = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=", "base64");
    await page.locator('.composer input[type="file"]').setInputFiles([
      { name: "dot.png", mimeType: "image/png", buffer: png },
      { name: "notes.txt", mimeType: "text/plain", buffer: Buffer.from("заметки") },
      // a picture the page would not draw goes as a file
      { name: "logo.svg", mimeType: "image/svg+xml", buffer: Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"/>') },
    ]);
    const sends = await control.waitFor(async () => {
      const logged = await control.requests({ path: "/api/telegram/send" });
      return logged.length === 3 && logged;
    });
    const uploads = await control.requests({ path: "/api/upload" });
    assert.deepEqual(uploads.map((u) => u.body.file.filename).sort(), ["dot.png", "logo.svg", "notes.txt"]);
    const { files } = await control.state();
    const nameOf = (id) => files.find((f) => f.id === id)?.filename;
    assert.deepEqual(
      Object.fromEntries(sends.map((r) => [nameOf(r.body.attachment_id), r.body.kind])),
      { "dot.png": "image", "notes.txt": "file", "logo.svg": "file" },
    );
    const byKind = Object.fromEntries(sends.map((r) => [r.body.kind, r.body]));
    assert.deepEqual(Object.keys(byKind).sort(), ["file", "image"]);
    for (const body of Object.values(byKind)) {
      assert.deepEqual([body.chat_id, body.body, typeof body.attachment_id], [1001, "", "string"]);
    }
    assert.notEqual(byKind.file.attachment_id, byKind.image.attachment_id);
    // the two history messages and the three files, each acknowledged; the SVG shown as a file
    await page.waitForFunction(() => document.querySelectorAll(".chat .bubble:not(.pending)").length === 5);
    assert.equal(await page.locator(".chat .att-file", { hasText: "logo" }).count(), 1);
  });

  it("a failed send shows the error and is marked failed; its retry replaces it", async () => {
    const { page } = await openTelegram();
    await openChat(page, "Алиса");
    await control.fail("/api/telegram/send", { status: 502, error: "Telegram недоступен" });
    await typeAndSend(page, "Алиса", "Повтори");
    await page.locator('.toast[data-kind="error"] .toast-text', { hasText: "Telegram недоступен" }).waitFor();
    const failed = page.locator(".chat .bubble.failed", { hasText: "Повтори" });
    await failed.locator(".meta-flag", { hasText: "не отправлено" }).waitFor();

    await failed.hover();
    await page.locator('.msg-row:has(.bubble.failed) button[title="Отправить ещё раз"]').click();
    await page.waitForFunction(() => {
      const mine = [...document.querySelectorAll(".chat .bubble")].filter((b) => b.textContent.includes("Повтори"));
      return mine.length === 1 && !mine[0].classList.contains("failed") && !mine[0].classList.contains("pending");
    });
    assert.equal((await control.requests({ path: "/api/telegram/send" })).length, 2);
  });

  it("a pushed message is appended to the open chat and counted in another; an edit is shown in place", async () => {
    const { page, user } = await openTelegram();
    await openChat(page, "Алиса");
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();

    await control.telegramMessage(user.id, "1001", { body: "Ты тут?" });
    await control.telegramMessage(user.id, "-1002", { body: "Срочная новость" });
    await bodies(page).last().filter({ hasText: "Ты тут?" }).waitFor();
    await row(page, "Новости").locator(".badge", { hasText: "1" }).waitFor();
    assert.equal(await row(page, "Новости").locator(".row-sub").textContent(), "Срочная новость");
    assert.equal(await row(page, "Алиса").locator(".badge").count(), 0);
    assert.deepEqual(await rows(page).locator("strong").allTextContents(), ["Алиса", "Новости"]);
    const reads = await control.waitFor(async () => {
      const logged = await control.requests({ path: "/api/telegram/read" });
      return logged.length >= 2 && logged;
    });
    assert.deepEqual(reads.map((r) => r.body), [{ chat_id: 1001 }, { chat_id: 1001 }], "only the open chat is read");

    await control.telegramEdit(user.id, "1001", "2", "Привет, исправлено");
    await bodies(page).filter({ hasText: "Привет, исправлено" }).waitFor();
    assert.equal(await bodies(page).filter({ hasText: /^Привет!$/ }).count(), 0);
  });

  it("a push to the open chat while the own chats show is counted, not read, until the Telegram chats show again", async () => {
    const { page, user } = await openTelegram();
    await openChat(page, "Алиса");
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();
    const reads = () => control.requests({ path: "/api/telegram/read" });
    await control.waitFor(async () => (await reads()).length === 1);
    await page.locator(".source-tab", { hasText: "Merovin" }).click();

    await control.telegramMessage(user.id, "1001", { body: "Ты тут?" });
    await page.locator(".source-tab", { hasText: "Telegram" }).locator(".badge", { hasText: "1" }).waitFor();
    assert.equal((await reads()).length, 1);

    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await bodies(page).last().filter({ hasText: "Ты тут?" }).waitFor();
    await control.waitFor(async () => (await reads()).length === 2);
    assert.equal(await page.locator(".source-tab .badge").count(), 0);
    assert.equal(await row(page, "Алиса").locator(".badge").count(), 0);
  });

  it("after a reconnection, what was pushed while the socket was down shows in the open chat and the list", async () => {
    const { page, user } = await openTelegram();
    await openChat(page, "Алиса");
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();
    const socket = await socketDown(page, user);
    await control.telegramMessage(user.id, "1001", { body: "Пока тебя не было" });
    await control.telegramMessage(user.id, "-1002", { body: "Срочная новость" });

    await socket.back();
    await bodies(page).last().filter({ hasText: "Пока тебя не было" }).waitFor();
    await row(page, "Новости").locator(".badge", { hasText: "1" }).waitFor();
    assert.equal(await row(page, "Новости").locator(".row-sub").textContent(), "Срочная новость");
    assert.equal(await row(page, "Алиса").locator(".badge").count(), 0);
  });
});

describe("answers that cross", () => {
  it("what came while the catch-up's history was on its way stays when it lands", async () => {
    const { page, user } = await openTelegram();
    await openChat(page, "Алиса");
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();
    const socket = await socketDown(page, user);
    await control.telegramMessage(user.id, "1001", { body: "Пока тебя не было" });
    const history = await holdAnswer(page, "**/api/telegram/messages/1001?*");
    await socket.back();
    await history.asked;
    await control.telegramMessage(user.id, "1001", { body: "Пока ответ в пути" });
    await bodies(page).filter({ hasText: "Пока ответ в пути" }).waitFor();
    history.release();
    await bodies(page).filter({ hasText: "Пока тебя не было" }).waitFor();
    const texts = (await bodies(page).allTextContents()).filter((text) => text !== "");
    assert.deepEqual(texts, ["Привет!", "Пока тебя не было", "Пока ответ в пути"]);
  });

  it("a burst into the open chat is reported read one request at a time", async () => {
    const { page, user } = await openTelegram();
    await openChat(page, "Алиса");
    await bodies(page).filter({ hasText: "Привет!" }).waitFor();
    const reads = () => control.requests({ path: "/api/telegram/read" });
    await control.waitFor(async () => (await reads()).length === 1);
    const report = await holdAnswer(page, "**/api/telegram/read");
    for (let i = 1; i <= 20; i++) await control.telegramMessage(user.id, "1001", { body: `Новость ${i}` });
    await bodies(page).filter({ hasText: "Новость 20" }).waitFor();
    await report.asked;
    report.release();
    // what came while the first was on its way is covered by one more
    await control.waitFor(async () => (await reads()).length >= 3);
    assert.equal(await row(page, "Алиса").locator(".badge").count(), 0);
    assert.equal((await reads()).length, 3);
  });
});

describe("unlinking", () => {
  it("empties the list and shows the sign-in form again", async () => {
    const { page, user } = await openTelegram();
    await openChat(page, "Алиса");
    await page.getByRole("button", { name: "Отключить Telegram" }).click();
    await toast(page, "Telegram отключён").waitFor();
    await page.locator("aside.sidebar .tg-login").waitFor();
    assert.equal(await rows(page).count(), 0);
    assert.equal(await page.locator(".chat .bubble").count(), 0);
    assert.equal((await control.telegram(user.id, {})).linked, false);
  });
});
