// The page's own context menu through the whole client: the items of each
// target, exact copies to the system clipboard, and cut and paste in the composer.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { animationsDone } from "../chromium.mjs";
import { APP, control, useBrowser } from "./browser.mjs";
import { friendRow, openChat, twoUsers } from "./main-screen-helpers.mjs";
import { png } from "./png.mjs";

const browser = useBrowser();

const menuEntries = (page) =>
  page.locator(".ctx-menu").evaluate((menu) =>
    [...menu.children].map((el) => (el.classList.contains("ctx-sep") ? "|" : el.textContent + (el.classList.contains("danger") ? "!" : ""))),
  );
const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

const CODE_BODY = "смотри:\n```js\nconst a = 1;\n```\nи https://example.org/x?y=1.";

async function conversation() {
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: APP });
  const users = await twoUsers(browser);
  const { anna, boris } = users;
  const code = await control.createMessage({ from: anna.user.id, to: boris.user.id, body: CODE_BODY });
  const base64 = png(120, 80).toString("base64");
  const image = await control.createFile({ user: boris.user.id, filename: "grey.png", mime: "image/png", base64 });
  await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: image.id });
  const doc = await control.createFile({ user: anna.user.id, filename: "plan.txt", mime: "text/plain", text: "plan" });
  const file = await control.createMessage({ from: anna.user.id, to: boris.user.id, kind: "file", attachment_id: doc.id });
  await openChat(anna.page, boris);
  // everything here is local: a missing menu fails in seconds, not half a minute
  anna.page.setDefaultTimeout(8000);
  return { ...users, code, file };
}

const bubble = (page, id) => page.locator(`[data-message-id="${id}"]`);

describe("context menu items", () => {
  it("offers the right items for a link, a message, a file, an image, a friend and empty space", async () => {
    const { anna, boris, code, file } = await conversation();
    const page = anna.page;

    await bubble(page, code.id).locator("a.md-link").click({ button: "right" });
    assert.deepEqual(await menuEntries(page), ["Копировать ссылку", "|", "Копировать текст", "|", "Удалить сообщение!"]);
    await page.keyboard.press("Escape");
    await page.locator(".ctx-menu").waitFor({ state: "detached" });

    await bubble(page, file.id).locator("a[download]").waitFor();
    await bubble(page, file.id).click({ button: "right" });
    assert.deepEqual(await menuEntries(page), ["Скачать файл", "|", "Удалить сообщение!"]);

    await page.locator("img.att-image").click({ button: "right" });
    assert.deepEqual(await menuEntries(page), ["Открыть картинку", "Сохранить как…"]);
    await page.getByRole("menuitem", { name: "Открыть картинку" }).click();
    await page.locator(".lightbox img").waitFor();
    await page.keyboard.press("Escape");
    await page.locator(".lightbox").waitFor({ state: "detached" });

    await friendRow(page, boris.user.id).click({ button: "right" });
    assert.deepEqual(await menuEntries(page), ["Открыть профиль"]);
    await page.getByRole("menuitem", { name: "Открыть профиль" }).click();
    await page.getByRole("dialog").waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });

    // empty space: neither the web view's menu nor ours
    const prevented = await page.evaluate(() => {
      let seen = null;
      window.addEventListener("contextmenu", (e) => (seen = e.defaultPrevented), { once: true });
      document.querySelector(".chat-head").dispatchEvent(
        new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 600, clientY: 30 }),
      );
      return seen;
    });
    assert.equal(prevented, true);
    assert.equal(await page.locator(".ctx-menu").count(), 0);
  });

  it("deletes an own message from its menu", async () => {
    const { anna, code } = await conversation();
    await bubble(anna.page, code.id).click({ button: "right" });
    await anna.page.getByRole("menuitem", { name: "Удалить сообщение" }).click();
    await anna.page.locator(`[data-message-id="${code.id}"][data-deleted="true"]`).waitFor();
  });

  it("opens inside the window at its bottom-right corner", async () => {
    const { anna, code } = await conversation();
    const box = await bubble(anna.page, code.id).boundingBox();
    await anna.page.evaluate(([x, y]) => {
      // a right-click at the window's corner, on the message
      const target = document.elementFromPoint(x, y);
      target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 1178, clientY: 778 }));
    }, [box.x + box.width / 2, box.y + box.height / 2]);
    const menu = anna.page.locator(".ctx-menu");
    await animationsDone(menu);
    const place = await menu.evaluate((el) => {
      const r = el.getBoundingClientRect();
      return [Math.round(innerWidth - r.right), Math.round(innerHeight - r.bottom), el.style.getPropertyValue("--origin")];
    });
    assert.deepEqual(place, [8, 8, "bottom right"]);
  });
});

describe("clipboard", () => {
  it("copies a message's raw text with its fence markup, and a link's address exactly", async () => {
    const { anna, code } = await conversation();
    await bubble(anna.page, code.id).locator("pre").click({ button: "right" });
    await anna.page.getByRole("menuitem", { name: "Копировать текст" }).click();
    assert.equal(await clipboardText(anna.page), CODE_BODY);

    await bubble(anna.page, code.id).locator("a.md-link").click({ button: "right" });
    await anna.page.getByRole("menuitem", { name: "Копировать ссылку" }).click();
    assert.equal(await clipboardText(anna.page), "https://example.org/x?y=1");
  });

  it("cuts from the composer, pastes back at the caret, and the text sent is the edited one", async () => {
    const { anna, boris } = await conversation();
    const field = anna.page.getByLabel(`Сообщение для ${boris.user.display_name}`);
    await field.fill("привет мир");
    await field.evaluate((el) => el.setSelectionRange(6, 10));
    await field.dispatchEvent("contextmenu", { clientX: 200, clientY: 700 });
    assert.deepEqual(await menuEntries(anna.page), ["Вырезать", "Копировать", "Вставить", "Выделить всё"]);
    await anna.page.getByRole("menuitem", { name: "Вырезать" }).click();
    assert.equal(await field.inputValue(), "привет");
    assert.equal(await clipboardText(anna.page), " мир");
    // the cut puts the caret back at the next frame: a caret set before that would move
    await anna.page.waitForFunction(() => {
      const el = document.activeElement;
      return el instanceof HTMLTextAreaElement && el.matches(".composer textarea") && el.selectionStart === 6;
    });

    await field.evaluate((el) => el.setSelectionRange(0, 0));
    await field.dispatchEvent("contextmenu", { clientX: 200, clientY: 700 });
    assert.deepEqual(await menuEntries(anna.page), ["Вставить", "Выделить всё"]);
    await anna.page.getByRole("menuitem", { name: "Вставить" }).click();
    await anna.page.waitForFunction(() => document.querySelector(".composer textarea").value === " мирпривет");
    await field.press("Enter");
    await control.waitFor(async () => (await control.state()).messages.some((m) => m.body === "мирпривет"));
  });
});
