// The caret after the user opens a chat: in its composer whichever way the
// chat opened (a row of either source, the open chat's row again, the Alt+arrow
// keys, a search result, a notification), and there once a view that covered
// the window when it opened (a dialog, the lightbox, a menu, the call screen) closes.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, openApp, useBrowser, waitSignedIn } from "./browser.mjs";
import { friendRow, openChat, recordNotifications, sendText, thirdFriend, twoUsers } from "./main-screen-helpers.mjs";

const browser = useBrowser();

// a green picture of 4 × 4
const PICTURE_PNG = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEklEQVR4nGNk+M+AAEwMpHAAAG0cAQfIkxgZAAAAAElFTkSuQmCC";

/** Anna with Boris (online) and Vera (not) for friends; Boris comes first in the Alt+arrow order. */
async function annaWithTwoFriends(options) {
  const users = await twoUsers(browser, options);
  return { ...users, vera: await thirdFriend(users.anna) };
}

/** The accessible name of what has the keyboard focus: a composer reads "Сообщение для {name}". */
const focused = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    return el && el !== document.body ? (el.getAttribute("aria-label") ?? el.tagName) : null;
  });

/** The caret is in the composer of the chat with `name`, and what the user types goes there. */
async function typesInto(page, name) {
  const field = page.getByLabel(`Сообщение для ${name}`, { exact: true });
  await page.waitForFunction((label) => document.activeElement?.getAttribute("aria-label") === label, `Сообщение для ${name}`);
  await page.keyboard.type("да");
  assert.equal(await field.inputValue(), "да");
}

const search = (page) => page.getByLabel("Поиск людей");

describe("the caret after a chat opens", () => {
  // [way, how it opens Boris's or Vera's chat with the focus outside any composer, whose chat]
  const ways = [
    ["a click on its row", (page, { vera }) => friendRow(page, vera.user.id).click(), "vera"],
    [
      "a click on the open chat's row",
      async (page, { boris }) => {
        await openChat(page, boris);
        await search(page).click();
        await friendRow(page, boris.user.id).click();
      },
      "boris",
    ],
    ["Alt+ArrowDown from the search field", (page) => search(page).click().then(() => page.keyboard.press("Alt+ArrowDown")), "boris"],
    ["Alt+ArrowUp from the search field", (page) => search(page).click().then(() => page.keyboard.press("Alt+ArrowUp")), "boris"],
    [
      "a search result",
      async (page, { vera }) => {
        await search(page).fill("ве");
        await friendRow(page, vera.user.id).click();
      },
      "vera",
    ],
    [
      "a notification",
      async (page, { anna, boris }) => {
        await openChat(boris.page, anna);
        await sendText(boris.page, anna, "Ты где?");
        await page.waitForFunction(() => window.__notes.length === 1);
        await page.evaluate(() => window.__notes[0].note.onclick());
      },
      "boris",
    ],
  ];
  for (const [way, open, whose] of ways) {
    it(`is in its composer after ${way}`, async () => {
      await recordNotifications(browser.page);
      const users = await annaWithTwoFriends({ annaStorage: { merovin_prefs: JSON.stringify({ desktopNotifications: true }) } });
      const page = users.anna.page;
      await open(page, users);
      await typesInto(page, users[whose].user.display_name);
    });
  }

  it("is in the composer after a click on a Telegram chat's row", async () => {
    const { user, token } = await control.createUser({ username: "dorin" });
    await control.telegram(user.id, { linked: true });
    const page = await openApp(browser, { merovin_token: token });
    await waitSignedIn(page);
    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await page.locator("nav.sidebar-scroll > button.row", { hasText: "Алиса" }).click();
    await typesInto(page, "Алиса");
  });

  // [view, how it opens over Anna's chat with Vera, how the user closes it]
  const covers = [
    ["the settings", (page) => page.keyboard.press("Control+Comma"), (page) => page.keyboard.press("Escape")],
    ["the lightbox", (page) => page.locator("img.att-image").click(), (page) => page.keyboard.press("Escape")],
    [
      "the context menu",
      (page, { boris }) => friendRow(page, boris.user.id).click({ button: "right" }),
      (page) => page.keyboard.press("Escape"),
    ],
    [
      "the call screen",
      (page, { anna, boris }) =>
        control.push(anna.user.id, { type: "call_offer", from: boris.user.id, sdp: { type: "offer", sdp: "v=0" }, video: false }),
      (page) => page.getByRole("button", { name: "Отклонить звонок" }).click(),
    ],
  ];
  for (const [view, cover, uncover] of covers) {
    it(`waits under ${view} for it to close`, async () => {
      const users = await annaWithTwoFriends();
      const { anna, vera } = users;
      const file = await control.createFile({ user: vera.user.id, filename: "green.png", mime: "image/png", base64: PICTURE_PNG });
      await control.createMessage({ from: vera.user.id, to: anna.user.id, kind: "image", attachment_id: file.id });
      const page = anna.page;
      await openChat(page, vera);
      // the focus away from the composer, which keeps it across chats
      await search(page).click();
      await cover(page, users);
      await page.locator(".modal, .lightbox, .ctx-menu, .call").waitFor();
      const before = await focused(page);
      // Vera's chat is open: the next one in the order is Boris's
      await page.keyboard.press("Alt+ArrowDown");
      await page.locator(".chat-head strong", { hasText: "Борис" }).waitFor();
      assert.equal(await focused(page), before, view);
      await uncover(page);
      await page.locator(".modal, .lightbox, .ctx-menu, .call").waitFor({ state: "detached" });
      await typesInto(page, "Борис");
    });
  }
});
