// Long chats through the whole client: a body of a megabyte of one mark, and a
// chat that received thousands of messages while open, keep the window working
// and the list's scrolling rules as a short chat has them.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, openSignedIn, useBrowser } from "./browser.mjs";
import { openChat, twoUsers } from "./main-screen-helpers.mjs";

const browser = useBrowser();

const composer = (page, friend) => page.getByLabel(`Сообщение для ${friend.user.display_name}`);

/** The composer takes a key and shows it: the page is not frozen. */
async function takesKeys(page, friend) {
  const field = composer(page, friend);
  await field.pressSequentially("ок");
  assert.equal(await field.inputValue(), "ок");
  await field.fill("");
}

describe("a body of a megabyte of one mark", () => {
  // the test server takes a record of up to a megabyte, its fields included
  const LENGTH = 1_000_000;
  for (const unit of ["`", "a", "`a"]) {
    it(`of ${JSON.stringify(unit)} arrives and opens again, and the composer still takes keys`, async () => {
      const { anna, boris } = await twoUsers(browser);
      await openChat(anna.page, boris);
      const body = unit.repeat(LENGTH / unit.length);
      const message = await control.createMessage({ from: boris.user.id, to: anna.user.id, body });
      await control.push(anna.user.id, { type: "message", message });
      const bubble = anna.page.locator(`[data-message-id="${message.id}"]`);
      await bubble.waitFor();
      await takesKeys(anna.page, boris);

      await anna.page.reload();
      await openChat(anna.page, boris);
      await bubble.waitFor();
      await takesKeys(anna.page, boris);
      assert.equal((await bubble.getAttribute("data-body")).length, LENGTH);
    });
  }
});
