// What the main screen's browser tests share: two signed-in users in two
// browser contexts, the lookups of rows and bubbles, and the notifications a page raised.
import { animationsDone } from "../chromium.mjs";
import { APP, control, extraPage, openSignedIn } from "./browser.mjs";

/**
 * Anna and Boris, friends unless `friends` is false, each signed in in a context of their own;
 * `prepare` readies each page before it opens the client (a call page, say).
 */
export async function twoUsers(
  browser,
  { friends = true, viewport, annaStorage = {}, borisStorage = {}, prepare = async (page) => page } = {},
) {
  const anna = await control.createUser({ username: "anna", display_name: "Анна" });
  const boris = await control.createUser({ username: "boris", display_name: "Борис" });
  if (friends) await control.befriend(anna.user.id, boris.user.id);
  const annaPage = await openSignedIn(await prepare(browser.page), anna.token, annaStorage);
  const borisPage = await openSignedIn(await prepare(await extraPage(browser, viewport ? { viewport } : {})), boris.token, borisStorage);
  await control.waitForSockets(anna.user.id);
  await control.waitForSockets(boris.user.id);
  return { anna: { ...anna, page: annaPage }, boris: { ...boris, page: borisPage } };
}

export const friendRow = (page, id) => page.locator(`.sidebar [data-friend-id="${id}"]`);

/** A third friend of Anna's, Vera, in Anna's list once her page has loaded again. */
export async function thirdFriend(anna) {
  const vera = await control.createUser({ username: "vera", display_name: "Вера" });
  await control.befriend(anna.user.id, vera.user.id);
  await anna.page.reload();
  await friendRow(anna.page, vera.user.id).waitFor();
  return vera;
}

export const bubbles = (page) => page.locator(".chat [data-message-id]");

/** Opens the chat with a friend from the sidebar and waits for its composer. */
export async function openChat(page, friend) {
  await friendRow(page, friend.user.id).click();
  await page.getByLabel(`Сообщение для ${friend.user.display_name}`).waitFor();
}

/**
 * Presses the profile card's close button once the card has risen into place: Playwright
 * takes a dialog whose entrance has not begun (two frames alike while the engine starts it)
 * for one at rest, and the card then rose by more than half the button's height between the
 * press and the release, which ended beside the button and made no click.
 */
export async function closeProfileCard(page) {
  const card = page.getByRole("dialog", { name: "Профиль" });
  await animationsDone(card, { subtree: true });
  await card.getByRole("button", { name: "Закрыть" }).click();
}

export async function sendText(page, friend, text) {
  const field = page.getByLabel(`Сообщение для ${friend.user.display_name}`);
  await field.fill(text);
  await field.press("Enter");
}

/** Texts of the open chat's bubbles, in order. */
export const bubbleTexts = (page) => page.locator(".chat [data-message-id] .bubble-body").allTextContents();

/** Where the open chat's list stands, and the jump button's text. */
export const listState = (page) =>
  page.evaluate(() => {
    const list = document.querySelector(".chat .messages");
    return {
      fromBottom: list.scrollHeight - list.scrollTop - list.clientHeight,
      scrollTop: list.scrollTop,
      overflow: list.scrollHeight - list.clientHeight,
      jump: document.querySelector(".jump-btn")?.textContent ?? null,
    };
  });

export async function waitAtBottom(page) {
  await page.waitForFunction(() => {
    const list = document.querySelector(".chat .messages");
    return list && list.scrollHeight - list.scrollTop - list.clientHeight < 2;
  });
}

/** Keeps every notification the page creates (the platform's own still runs) in window.__notes. */
export async function recordNotifications(page) {
  await page.context().grantPermissions(["notifications"], { origin: APP });
  await page.addInitScript(() => {
    const Real = window.Notification;
    window.__notes = [];
    window.Notification = class extends Real {
      constructor(title, options) {
        super(title, options);
        window.__notes.push({ title, body: options?.body, tag: options?.tag, silent: options?.silent, note: this });
      }
    };
  });
}

export const notes = (page) => page.evaluate(() => window.__notes.map(({ note: _n, ...fields }) => fields));
