// The whole client used as its users use it: what the chat shows once the
// pictures and files of a conversation have come in.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, useBrowser } from "./browser.mjs";
import { friendRow, twoUsers } from "./main-screen-helpers.mjs";
import { png } from "./png.mjs";

const browser = useBrowser();

const fromBottom = (page) => page.locator(".chat .messages").evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight);

describe("opening a conversation", () => {
  for (const animations of [true, false]) {
    it(`lands on its bottom even when the last picture arrives late (animations ${animations ? "on" : "off"})`, async () => {
      const { anna, boris } = await twoUsers(browser, { annaStorage: { merovin_prefs: JSON.stringify({ animations }) } });
      for (let i = 0; i < 12; i++) await control.createMessage({ from: boris.user.id, to: anna.user.id, body: `строка ${i}` });
      const picture = await control.createFile({ user: boris.user.id, filename: "tall.png", mime: "image/png", base64: png(300, 400).toString("base64") });
      await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: picture.id });
      // The picture comes in well after the first positioning has ended.
      await anna.page.route(`**/api/files/${picture.id}`, async (route) => {
        await new Promise((resolve) => setTimeout(resolve, 1500));
        await route.continue();
      });
      await friendRow(anna.page, boris.user.id).click();
      await anna.page.locator("img.att-image").evaluate((img) => img.complete || new Promise((resolve) => (img.onload = resolve)));
      // the grown list comes back to its bottom on a frame after the load; a generous wait, then the reading
      await anna.page
        .waitForFunction(() => {
          const list = document.querySelector(".chat .messages");
          return list.scrollHeight - list.scrollTop - list.clientHeight < 2;
        })
        .catch(() => {});
      assert.ok((await fromBottom(anna.page)) < 2, `the list stops ${await fromBottom(anna.page)} px above its bottom`);
      assert.equal(await anna.page.locator(".jump-btn").count(), 0);
    });
  }
});
