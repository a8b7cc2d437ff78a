// Two users in two browser contexts against the test server: friends,
// chat both ways, typing, unread, presence, profile changes and deletion.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { SERVER, control, useBrowser } from "./browser.mjs";
import { bubbleTexts, bubbles, closeProfileCard, friendRow, openChat, sendText, twoUsers } from "./main-screen-helpers.mjs";

const browser = useBrowser();

/** Polls the page until `probe` (run in the test) answers deep-equal to `expected`. */
async function eventually(probe, expected, timeout = 5000) {
  let last;
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    last = await probe();
    try {
      assert.deepEqual(last, expected);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  assert.deepEqual(last, expected);
}

describe("friends", () => {
  it("a request found by search is accepted at the other side, and a second one is declined", async () => {
    const { anna, boris } = await twoUsers(browser, { friends: false });
    const vera = await control.createUser({ username: "vera", display_name: "Вера" });
    await control.befriend(vera.user.id, boris.user.id, "pending");

    await anna.page.getByLabel("Поиск людей").fill("bor");
    await anna.page.getByLabel("Добавить Борис в друзья").click();
    // Each side's toast lives a few seconds: both are looked for from the click on.
    await Promise.all([
      (async () => {
        await anna.page.getByText("Заявка отправлена: Борис").waitFor();
        await anna.page.locator(".sb-section", { hasText: "Отправленные заявки" }).getByText("Борис").waitFor();
      })(),
      boris.page.getByText("Заявка в друзья: Анна").waitFor(),
    ]);

    await boris.page.getByLabel("Принять заявку от Анна").click();
    await anna.page.getByText("Борис принял(а) заявку").waitFor();
    await friendRow(anna.page, boris.user.id).waitFor();
    await friendRow(boris.page, anna.user.id).waitFor();

    // Vera's request was there before Boris opened the page: a reload shows it.
    await boris.page.reload();
    await boris.page.getByLabel("Отклонить заявку от Вера").click();
    await boris.page.getByLabel("Отклонить заявку от Вера").waitFor({ state: "detached" });
    const state = await control.state();
    assert.equal(state.friendships.filter((f) => f.status === "accepted").length, 1);
    assert.equal(state.friendships.length, 1);
  });
});

describe("chat", () => {
  it("goes both ways with acknowledgements, read ticks, typing marks, unread badges and presence", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);

    // Boris has no chat open: the message counts as unread on his side.
    await sendText(anna.page, boris, "Привет, Борис");
    await anna.page.locator(".bubble.mine:not(.pending) .bubble-body", { hasText: "Привет, Борис" }).waitFor();
    await friendRow(boris.page, anna.user.id).locator(".badge", { hasText: "1" }).waitFor();
    assert.equal(await anna.page.locator(".bubble.mine .read-tick").count(), 0);

    // Opening the chat reads it: the badge goes and Anna sees the read tick.
    await openChat(boris.page, anna);
    await friendRow(boris.page, anna.user.id).locator(".badge").waitFor({ state: "detached" });
    await anna.page.locator(".bubble.mine .read-tick").waitFor();

    // Typing shows at the other side, in the sidebar row and in the chat.
    await boris.page.getByLabel("Сообщение для Анна").pressSequentially("Здра");
    await anna.page.locator(".typing-row", { hasText: "Борис печатает" }).waitFor();
    await friendRow(anna.page, boris.user.id).locator(".row-sub.is-typing").waitFor();
    await boris.page.getByLabel("Сообщение для Анна").press("Enter");
    // the message ends the mark at once
    await anna.page.locator(".typing-row").waitFor({ state: "detached", timeout: 1500 });
    await eventually(() => bubbleTexts(anna.page), ["Привет, Борис", "Здра"]);
    await eventually(() => bubbleTexts(boris.page), ["Привет, Борис", "Здра"]);
    await boris.page.locator(".bubble.mine .read-tick").waitFor();

    // Presence: Boris leaves, Anna's sidebar says so.
    await friendRow(anna.page, boris.user.id).locator(".row-sub.is-online").waitFor();
    await boris.page.close();
    await friendRow(anna.page, boris.user.id).locator(".row-sub", { hasText: "не в сети" }).waitFor();
    const stored = (await control.state()).messages.map((m) => [m.body, !!m.read_at]);
    assert.deepEqual(stored, [
      ["Привет, Борис", true],
      ["Здра", true],
    ]);
  });

  it("behind the Telegram chats nothing is read: the source tab counts it, and the own chats showing again read it", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await boris.page.locator(".source-tab", { hasText: "Telegram" }).click();
    await sendText(anna.page, boris, "Ты тут?");
    const merovinTab = boris.page.locator(".source-tab", { hasText: "Merovin" });
    await merovinTab.locator(".badge", { hasText: "1" }).waitFor();
    assert.equal(await anna.page.locator(".bubble.mine .read-tick").count(), 0);
    assert.deepEqual((await control.state()).messages.map((m) => !!m.read_at), [false]);

    await merovinTab.click();
    await anna.page.locator(".bubble.mine .read-tick").waitFor();
    assert.equal(await boris.page.locator(".source-tab .badge, .sidebar .row .badge").count(), 0);
  });

  it("a profile change of one user shows at the other, and a deletion on both sides", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await sendText(anna.page, boris, "удалю это");
    await boris.page.locator(".bubble-body", { hasText: "удалю это" }).waitFor();

    await boris.page.evaluate(async ([server, token]) => {
      const res = await fetch(server + "/api/me", {
        method: "PATCH",
        headers: { "Content-Type": "application/json", Authorization: "Bearer " + token },
        body: JSON.stringify({ display_name: "Борис Б.", bio: "новое о себе", avatar_color: "#7bc862" }),
      });
      if (!res.ok) throw new Error("profile " + res.status);
    }, [SERVER, boris.token]);
    await friendRow(anna.page, boris.user.id).getByText("Борис Б.").waitFor();
    await anna.page.getByLabel("О собеседнике").click();
    await anna.page.locator(".profile-bio", { hasText: "новое о себе" }).waitFor();
    await closeProfileCard(anna.page);
    await anna.page.locator(".profile").waitFor({ state: "detached" });

    await anna.page.locator(".bubble.mine").hover();
    await anna.page.getByTitle("Удалить сообщение").click();
    for (const page of [anna.page, boris.page]) {
      await page.locator('.bubble[data-deleted="true"]', { hasText: "Сообщение удалено" }).waitFor();
    }
    assert.equal(await bubbles(anna.page).count(), 1);
  });
});
