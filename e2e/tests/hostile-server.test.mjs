// A faulty or hostile server: records of the wrong shape, failures, hangs and
// replays never blank the page, lock the user out, double a message or show a
// failure as empty data.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, openSignedIn, useBrowser } from "./browser.mjs";
import { bubbleTexts, friendRow, openChat, sendText, twoUsers } from "./main-screen-helpers.mjs";

const browser = useBrowser();

// the client's wait for an acknowledgement (useSending.ts), moved past on the page's clock
const ACK_TIMEOUT_MS = 20_000;
const withClock = async (page) => {
  await page.clock.install();
  return page;
};

const pushMessage = (to, message) => control.push(to.user.id, { type: "message", message });
const fromBoris = (anna, boris, id, fields) => ({
  id,
  sender_id: boris.user.id,
  recipient_id: anna.user.id,
  kind: "text",
  created_at: new Date().toISOString(),
  deleted: false,
  ...fields,
});

describe("records of the wrong shape", () => {
  it("a pushed message or profile with mistyped fields leaves the window working", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await pushMessage(anna, fromBoris(anna, boris, "x1", { body: null }));
    await pushMessage(anna, fromBoris(anna, boris, "x2", { body: { text: "объект" } }));
    await pushMessage(anna, fromBoris(anna, boris, "x3", { body: "с файлом", kind: "file", attachment: {} }));
    await pushMessage(anna, fromBoris(anna, boris, "x4", { body: "голос", kind: "voice", attachment: { id: 7, filename: {}, size: "big" } }));
    await control.push(anna.user.id, { type: "user_updated", user: { id: boris.user.id, display_name: 42 } });
    await control.push(anna.user.id, { type: "error", error: { code: 500 } });
    await sendText(boris.page, anna, "после всего");
    await anna.page.locator(".bubble-body", { hasText: "после всего" }).waitFor();
    assert.equal(await anna.page.locator(".chat [data-message-id]").count(), 5);
    assert.deepEqual(await bubbleTexts(anna.page), ["с файлом", "голос", "после всего"]);
    assert.equal(await friendRow(anna.page, boris.user.id).locator("strong").textContent(), "Борис");
    await anna.page.getByText("Ошибка", { exact: true }).waitFor();
    assert.equal(await anna.page.getByText("[object Object]").count(), 0);
  });

  it("a friends list and a history with mistyped entries still show, from the first load on", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser({ username: "boris", display_name: "Борис" });
    await control.befriend(anna.user.id, boris.user.id);
    const friends = [
      { id: boris.user.id, username: "boris", display_name: null, status: "accepted", online: "yes", unread: "3" },
      { username: "no id" },
    ];
    const history = [fromBoris(anna, boris, "h1", { body: null, attachment: {} }), fromBoris(anna, boris, "h2", { body: "живой" })];
    await control.fail("/api/friends", { times: -1, status: 200, body: JSON.stringify(friends), contentType: "application/json" });
    await control.fail(`/api/messages/${boris.user.id}`, { times: -1, status: 200, body: JSON.stringify(history), contentType: "application/json" });
    const page = await openSignedIn(browser.page, anna.token);
    await friendRow(page, boris.user.id).click();
    await page.locator(".bubble-body", { hasText: "живой" }).waitFor();
    assert.match(await friendRow(page, boris.user.id).textContent(), /boris/);
    await control.clearFaults();
  });

  it("an upload answered with no file record says so and sends nothing", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await control.fail("/api/upload", { status: 200, body: "{}", contentType: "application/json" });
    await anna.page.locator('.composer input[type="file"]').setInputFiles({ name: "note.txt", mimeType: "text/plain", buffer: Buffer.from("x") });
    await anna.page.getByText("Сервер вернул непонятный ответ").waitFor();
    assert.equal(await anna.page.locator(".chat [data-message-id]").count(), 0);
    assert.equal((await control.socketLog({ user: anna.user.id, direction: "in", type: "message" })).length, 0);
  });
});

/** Anna's "два" is stored while its acknowledgement is lost, and Boris writes 70 after it. */
async function storedUnacknowledged() {
  const { anna, boris } = await twoUsers(browser);
  await openChat(anna.page, boris);
  await sendText(anna.page, boris, "один");
  await anna.page.locator(".bubble.mine:not(.pending) .bubble-body", { hasText: "один" }).waitFor();
  await control.mute(anna.user.id, ["message_ack"]);
  await sendText(anna.page, boris, "два");
  await control.waitFor(async () => (await control.state()).messages.some((m) => m.body === "два"));
  for (let i = 0; i < 70; i++) await control.createMessage({ from: boris.user.id, to: anna.user.id, body: `ответ ${i}` });
  return { anna, boris };
}

describe("acknowledgements lost or never coming", () => {
  it("a message stored while its acknowledgement was lost, with 70 from the peer after it, is not failed or sent twice", async () => {
    const { anna, boris } = await storedUnacknowledged();
    await control.drop(anna.user.id);
    await anna.page.locator(".bubble-body", { hasText: "ответ 69" }).waitFor();
    await anna.page.locator(".bubble.mine:not(.pending) .bubble-body", { hasText: "два" }).waitFor();
    assert.equal(await anna.page.locator(".bubble.failed, .bubble.pending").count(), 0);
    assert.equal((await bubbleTexts(anna.page)).filter((t) => t === "два").length, 1);
    assert.equal((await control.state()).messages.filter((m) => m.body === "два").length, 1);
  });

  it("on a socket that carries nothing a sent message is failed in time, and its retry is stored once", async () => {
    const { anna, boris } = await twoUsers(browser, { prepare: withClock });
    await openChat(anna.page, boris);
    await control.mute(anna.user.id);
    await sendText(anna.page, boris, "в пустоту");
    // sent and waiting for its acknowledgement, which never comes: the page's clock is moved past the wait
    await anna.page.locator(".bubble.pending", { hasText: "в пустоту" }).waitFor();
    await anna.page.clock.fastForward(ACK_TIMEOUT_MS);
    await anna.page.locator(".bubble.failed", { hasText: "в пустоту" }).waitFor();
    // the silent socket was given up and a new one opened
    await anna.page.locator(".conn.on").waitFor();
    await anna.page.locator(".bubble.failed").hover();
    await anna.page.getByTitle("Отправить ещё раз").click();
    await anna.page.locator(".bubble.mine:not(.pending):not(.failed) .bubble-body", { hasText: "в пустоту" }).waitFor();
    assert.deepEqual((await control.state()).messages.map((m) => m.body), ["в пустоту"]);
  });
});

describe("acknowledgements after a switch of chats, and capped history pages", () => {
  it("a send on a silent socket is failed in its own chat after a switch, the socket is opened anew, and its retry is stored once", async () => {
    const { anna, boris } = await twoUsers(browser, { prepare: withClock });
    const vera = await control.createUser({ username: "vera", display_name: "Вера" });
    await control.befriend(anna.user.id, vera.user.id);
    await control.push(anna.user.id, { type: "friend_removed" }); // the list is fetched again, with Vera
    await openChat(anna.page, boris);
    const { seq: since } = (await control.requests({ path: "/ws" })).at(-1);
    await control.mute(anna.user.id);
    await sendText(anna.page, boris, "в пустоту");
    await openChat(anna.page, vera);
    await anna.page.clock.fastForward(ACK_TIMEOUT_MS);
    // the silent socket was given up and a new one opened
    await control.waitFor(async () => (await control.requests({ path: "/ws", since })).length > 0);
    await anna.page.locator(".conn.on").waitFor();
    await openChat(anna.page, boris);
    await anna.page.locator(".bubble.failed", { hasText: "в пустоту" }).hover();
    await anna.page.getByTitle("Отправить ещё раз").click();
    await anna.page.locator(".bubble.mine:not(.pending):not(.failed) .bubble-body", { hasText: "в пустоту" }).waitFor();
    assert.deepEqual((await control.state()).messages.map((m) => m.body), ["в пустоту"]);
  });

  it("on a server that caps its history pages a send stored while its acknowledgement was lost, with 70 after it, is not failed", async () => {
    await control.capHistory(60);
    const { anna, boris } = await storedUnacknowledged();
    const { seq: since } = (await control.requests({ path: `/api/messages/${boris.user.id}` })).at(-1);
    const secondPage = anna.page.waitForResponse((r) => r.url().includes(`/api/messages/${boris.user.id}?`) && r.url().includes("limit=120"));
    await control.drop(anna.user.id);
    await anna.page.locator(".bubble-body", { hasText: "ответ 69" }).waitFor();
    await secondPage;
    // asked for 60, then 120; a page shorter than asked says the server gives no more
    const asked = await control.requests({ path: `/api/messages/${boris.user.id}`, since });
    assert.deepEqual(asked.map((r) => r.query.limit), ["60", "120"]);
    assert.equal(await anna.page.locator(".bubble.failed").count(), 0);
    await anna.page.locator(".bubble.mine.pending", { hasText: "два" }).waitFor();
  });
});

describe("failed loads", () => {
  it("a friends list and a history that fail say so and load on a retry", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser({ username: "boris", display_name: "Борис" });
    await control.befriend(anna.user.id, boris.user.id);
    await control.createMessage({ from: boris.user.id, to: anna.user.id, body: "старое" });
    await control.fail("/api/friends", { status: 500, error: "сбой" });
    await control.fail(`/api/messages/${boris.user.id}`, { status: 503 });
    const page = await openSignedIn(browser.page, anna.token);
    await page.getByText("Не удалось загрузить список друзей.").waitFor();
    assert.equal(await page.getByText("Список друзей пуст", { exact: false }).count(), 0);
    await page.locator(".sidebar").getByRole("button", { name: "Повторить" }).click();
    await friendRow(page, boris.user.id).click();
    await page.getByText("Не удалось загрузить сообщения.").waitFor();
    assert.equal(await page.locator(".starter").count(), 0);
    // a click on the row again tries again
    await friendRow(page, boris.user.id).click();
    await page.locator(".bubble-body", { hasText: "старое" }).waitFor();
  });
});
