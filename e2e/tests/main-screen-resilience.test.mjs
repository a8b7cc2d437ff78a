// The socket dropped by the server in the middle of a conversation: nothing is
// lost silently or doubled, and the client comes back within its back-off.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, holdAnswer, holdSocketDown, useBrowser } from "./browser.mjs";
import { bubbleTexts, friendRow, openChat, sendText, twoUsers } from "./main-screen-helpers.mjs";

const browser = useBrowser();

/** The user looks elsewhere: the window loses the focus. */
const leaveWindow = (page) =>
  page.evaluate(() => {
    document.hasFocus = () => false;
    window.dispatchEvent(new Event("blur"));
  });

const backAtWindow = (page) =>
  page.evaluate(() => {
    delete document.hasFocus;
    window.dispatchEvent(new Event("focus"));
  });

describe("dropped socket", () => {
  it("fails what could not go out, fetches what came meanwhile, and sends the retry once", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await sendText(anna.page, boris, "один");
    await boris.page.locator(".bubble-body", { hasText: "один" }).waitFor();

    // Anna stays away, her reconnections refused, until her send has failed: on a
    // loaded machine the first back-off step could otherwise bring her back before it.
    const { seq: since } = (await control.requests({ path: "/ws" })).at(-1);
    const socket = await holdSocketDown(anna.user.id);
    assert.equal(socket.dropped, 1);
    await anna.page.locator(".conn.off", { hasText: "переподключение…" }).waitFor();
    // Boris writes while Anna is away; Anna's send cannot go out.
    await sendText(boris.page, anna, "три");
    await sendText(anna.page, boris, "два");
    await anna.page.locator(".bubble.failed", { hasText: "не отправлено" }).waitFor();
    await anna.page.getByText("Нет связи — сообщение не отправлено").waitFor();

    // refused at least once, the client tries again and is back at the first attempt let through
    await control.waitFor(async () => (await control.requests({ path: "/ws", since })).length > 0);
    await socket.back();
    await anna.page.locator(".conn.on").waitFor();
    await anna.page.locator(".bubble-body", { hasText: "три" }).waitFor();

    await anna.page.locator(".bubble.failed").hover();
    await anna.page.getByTitle("Отправить ещё раз").click();
    await anna.page.locator(".bubble.mine:not(.pending):not(.failed) .bubble-body", { hasText: "два" }).waitFor();
    await boris.page.locator(".bubble-body", { hasText: "два" }).waitFor();

    const stored = (await control.state()).messages.map((m) => m.body);
    assert.deepEqual(stored, ["один", "три", "два"]);
    assert.deepEqual(await bubbleTexts(anna.page), ["один", "три", "два"]);
    assert.deepEqual(await bubbleTexts(boris.page), ["один", "три", "два"]);
    assert.equal(await anna.page.locator(".bubble.pending, .bubble.failed").count(), 0);
  });

  it("what came while the socket was down and the window away is counted until the user is back, then read", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await leaveWindow(boris.page);
    const socket = await holdSocketDown(boris.user.id);
    await boris.page.locator(".conn.off").waitFor();
    await sendText(anna.page, boris, "пока тебя не было");
    await anna.page.locator(".bubble.mine:not(.pending)", { hasText: "пока тебя не было" }).waitFor();

    await socket.back();
    await boris.page.locator(".bubble-body", { hasText: "пока тебя не было" }).waitFor();
    await friendRow(boris.page, anna.user.id).locator(".badge", { hasText: "1" }).waitFor();
    assert.equal(await anna.page.locator(".bubble.mine .read-tick").count(), 0);

    await backAtWindow(boris.page);
    await friendRow(boris.page, anna.user.id).locator(".badge").waitFor({ state: "detached" });
    await anna.page.locator(".bubble.mine .read-tick").waitFor();
  });

  it("what came while the socket was down shows no count on the chat on screen once it is back, and is reported read", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    const socket = await holdSocketDown(boris.user.id);
    await boris.page.locator(".conn.off").waitFor();
    await sendText(anna.page, boris, "пока не было связи");
    await anna.page.locator(".bubble.mine:not(.pending)", { hasText: "пока не было связи" }).waitFor();

    const { seq: since } = (await control.requests({ path: "/api/friends" })).at(-1) ?? { seq: 0 };
    await socket.back();
    await boris.page.locator(".bubble-body", { hasText: "пока не было связи" }).waitFor();
    await anna.page.locator(".bubble.mine .read-tick").waitFor();
    // the friends list fetched after the reconnection has been answered and drawn
    await control.waitFor(async () => (await control.requests({ path: "/api/friends", since })).length > 0);
    await boris.page.locator(".conn.on").waitFor();
    assert.equal(await boris.page.locator(".source-tab .badge, .sidebar .row .badge").count(), 0);
  });

  it("what came and what was sent while the catch-up's history was on its way stays when it lands", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await sendText(boris.page, anna, "один");
    await anna.page.locator(".bubble-body", { hasText: "один" }).waitFor();
    const socket = await holdSocketDown(anna.user.id);
    await anna.page.locator(".conn.off").waitFor();
    await sendText(boris.page, anna, "пока не было связи");
    // the catch-up's history is composed when asked for and handed over when let go
    const history = await holdAnswer(anna.page, `**/api/messages/${boris.user.id}?*`);
    await socket.back();
    await history.asked;
    await sendText(boris.page, anna, "пока ответ в пути");
    await anna.page.locator(".bubble-body", { hasText: "пока ответ в пути" }).waitFor();
    await sendText(anna.page, boris, "и мой ответ");
    await anna.page.locator(".bubble.mine:not(.pending) .bubble-body", { hasText: "и мой ответ" }).waitFor();
    history.release();
    await anna.page.locator(".bubble-body", { hasText: "пока не было связи" }).waitFor();
    assert.deepEqual(await bubbleTexts(anna.page), ["один", "пока не было связи", "пока ответ в пути", "и мой ответ"]);
  });

  it("a send that failed while the socket was down, retried while the catch-up's history is on its way, stays when it lands", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    const socket = await holdSocketDown(anna.user.id);
    await anna.page.locator(".conn.off").waitFor();
    await sendText(anna.page, boris, "не ушло");
    await anna.page.locator(".bubble.failed", { hasText: "не отправлено" }).waitFor();
    await sendText(boris.page, anna, "пока не было связи");
    // composed before the retry is stored, handed over after its acknowledgement
    const history = await holdAnswer(anna.page, `**/api/messages/${boris.user.id}?*`);
    await socket.back();
    await history.asked;
    await anna.page.locator(".conn.on").waitFor();
    await anna.page.locator(".bubble.failed").hover();
    await anna.page.getByTitle("Отправить ещё раз").click();
    await anna.page.locator(".bubble.mine:not(.pending):not(.failed) .bubble-body", { hasText: "не ушло" }).waitFor();
    history.release();
    await anna.page.locator(".bubble-body", { hasText: "пока не было связи" }).waitFor();
    assert.deepEqual(await bubbleTexts(anna.page), ["пока не было связи", "не ушло"]);
    assert.equal(await anna.page.locator(".bubble.pending, .bubble.failed").count(), 0);
    await boris.page.locator(".bubble-body", { hasText: "не ушло" }).waitFor();
  });

  it("a friends answer composed before a message came keeps that message's count, and the chat on screen is read once the user is back", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await leaveWindow(anna.page);
    const socket = await holdSocketDown(anna.user.id);
    await anna.page.locator(".conn.off").waitFor();
    await sendText(boris.page, anna, "пока не было связи");
    const friends = await holdAnswer(anna.page, "**/api/friends");
    await socket.back();
    await friends.asked;
    await sendText(boris.page, anna, "пока ответ в пути");
    await anna.page.locator(".bubble-body", { hasText: "пока ответ в пути" }).waitFor();
    friends.release();
    // one counted by the answer, one on its way past it
    await friendRow(anna.page, boris.user.id).locator(".badge", { hasText: "2" }).waitFor();
    assert.equal(await boris.page.locator(".bubble.mine .read-tick").count(), 0);

    await backAtWindow(anna.page);
    await friendRow(anna.page, boris.user.id).locator(".badge").waitFor({ state: "detached" });
    await boris.page.locator(".bubble.mine .read-tick").nth(1).waitFor();
  });
});
