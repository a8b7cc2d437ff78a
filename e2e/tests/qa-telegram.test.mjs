// The Telegram source as its users see it, laid out in the whole client.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, openApp, useBrowser, waitSignedIn } from "./browser.mjs";

const browser = useBrowser();

describe("the Telegram sidebar's head", () => {
  it("keeps the account's name clear of the Telegram mark, as the own sidebar keeps it clear of the avatar", async () => {
    const { user, token } = await control.createUser({ username: "dorin" });
    await control.telegram(user.id, { linked: true });
    const page = await openApp(browser, { merovin_token: token });
    await waitSignedIn(page);
    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await page.locator(".tg-head .me-text strong", { hasText: "Тест" }).waitFor();
    const gap = await page.locator(".tg-head").evaluate((head) => {
      const mark = head.querySelector(".tg-mark").getBoundingClientRect();
      return Math.round(head.querySelector(".me-text").getBoundingClientRect().left - mark.right);
    });
    assert.equal(gap, 10);
  });
});
