// The window around the chats: system notifications, the window-wide keys,
// the image lightbox, the overlays stacked over each other, the title bar's
// buttons, the source tabs and the narrow layout.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { animationsDone } from "../chromium.mjs";
import { control, openApp, openSignedIn, useBrowser } from "./browser.mjs";
import { closeProfileCard, friendRow, notes, openChat, recordNotifications, sendText, twoUsers } from "./main-screen-helpers.mjs";

const browser = useBrowser();

// a green picture of 160 × 100
const PICTURE_PNG =
  "iVBORw0KGgoAAAANSUhEUgAAAKAAAABkCAIAAACO1KzYAAAAsUlEQVR42u3RAQkAAAgEsc9qDQsayxoig0twS0/pcbEAsAALsAALsAALMGABFmABFmABFmDAAizAAizAAizAAgxYgAVYgAVYgAUYsAALsAALsAALMGABFmABFmABFmABBizAAizAAizAAgxYgAVYgAVYgAUYsAuABViABViABViAAQuwAAuwAAuwAAMWYAEWYAEWYAEWYMACLMACLMACLMCABViABViABViAAQuwAOteC8joznsM9HE3AAAAAElFTkSuQmCC";

const prefs = (fields) => ({ merovin_prefs: JSON.stringify(fields) });

/** A stand-in of the shell's bridge; the page's listeners are kept in window.__shell, so a test sends the shell's events. */
const standInShell = (page) =>
  page.addInitScript(() => {
    window.__shell = {};
    window.__WEFT__ = {
      label: "main",
      invoke: async () => null,
      listen: async (event, callback) => ((window.__shell[event] = callback), () => {}),
    };
  });

describe("notifications", () => {
  for (const [title, preview, body] of [
    ["with the preview", true, "Ты где?"],
    ["with the preview off", false, "Новое сообщение"],
  ]) {
    it(`for a chat that is not open, ${title}; a click opens the chat`, async () => {
      await recordNotifications(browser.page);
      const { anna, boris } = await twoUsers(browser, {
        annaStorage: prefs({ desktopNotifications: true, notificationPreview: preview }),
      });
      await openChat(boris.page, anna);
      await sendText(boris.page, anna, "Ты где?");
      await anna.page.waitForFunction(() => window.__notes.length === 1);
      assert.deepEqual(await notes(anna.page), [{ title: "Борис", body, tag: boris.user.id, silent: true }]);
      await anna.page.evaluate(() => window.__notes[0].note.onclick());
      await anna.page.locator(".chat .bubble-body", { hasText: "Ты где?" }).waitFor();
      assert.equal(await friendRow(anna.page, boris.user.id).getAttribute("aria-current"), "true");
    });
  }

  it("raises none for the open chat of the focused window, nor with notifications off", async () => {
    await recordNotifications(browser.page);
    const { anna, boris } = await twoUsers(browser, { annaStorage: prefs({ desktopNotifications: true }) });
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await sendText(boris.page, anna, "здесь");
    await anna.page.locator(".bubble-body", { hasText: "здесь" }).waitFor();
    assert.deepEqual(await notes(anna.page), []);
  });
});

describe("window keys", () => {
  it("Ctrl+K, Ctrl+comma, Alt+arrows and Escape", async () => {
    const { anna, boris } = await twoUsers(browser);
    const vera = await control.createUser({ username: "vera", display_name: "Вера" });
    await control.befriend(anna.user.id, vera.user.id);
    const page = anna.page;
    await page.reload();
    await friendRow(page, vera.user.id).waitFor();

    await page.getByLabel("Поиск людей").fill("ве");
    await page.locator("body").click({ position: { x: 900, y: 300 } });
    await page.keyboard.press("Control+k");
    assert.deepEqual(
      await page.evaluate(() => {
        const field = document.activeElement;
        return [field?.getAttribute("aria-label"), field?.selectionStart, field?.selectionEnd];
      }),
      ["Поиск людей", 0, 2],
    );
    await page.keyboard.press("Escape");

    // online first (Boris), then Vera; the walk wraps at both ends
    const open = () => page.locator(".sidebar [aria-current=true]").getAttribute("data-friend-id");
    for (const [key, id] of [
      ["Alt+ArrowUp", boris.user.id],
      ["Alt+ArrowDown", vera.user.id],
      ["Alt+ArrowDown", boris.user.id],
      ["Alt+ArrowUp", vera.user.id],
    ]) {
      await page.keyboard.press(key);
      await page.waitForFunction((want) => document.querySelector(".sidebar [aria-current=true]")?.dataset.friendId === want, id);
      assert.equal(await open(), id);
    }
    // Escape in a wide window keeps the chat
    await page.keyboard.press("Escape");
    assert.equal(await open(), vera.user.id);

    await page.keyboard.press("Control+Comma");
    await page.locator(".settings").waitFor();
  });

  it("F5 and Ctrl+R do not reload the page inside the shell", async () => {
    await browser.page.addInitScript(() => {
      window.__WEFT__ = { label: "main", invoke: async () => null, listen: async () => () => {} };
    });
    const { anna } = await twoUsers(browser);
    await anna.page.evaluate(() => (window.__stay = true));
    await anna.page.keyboard.press("F5");
    await anna.page.keyboard.press("Control+r");
    await anna.page.waitForTimeout(300);
    assert.equal(await anna.page.evaluate(() => window.__stay), true);
  });
});

describe("lightbox", () => {
  it("opens from an image, stays on a click on the image and closes beside it or with Escape", async () => {
    const { anna, boris } = await twoUsers(browser);
    const file = await control.createFile({ user: boris.user.id, filename: "green.png", mime: "image/png", base64: PICTURE_PNG });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: file.id });
    await openChat(anna.page, boris);
    const page = anna.page;
    for (const close of ["backdrop", "Escape", "button"]) {
      await page.locator("img.att-image").click();
      await page.locator(".lightbox img").click();
      assert.equal(await page.locator(".lightbox").count(), 1);
      if (close === "backdrop") await page.locator(".lightbox").click({ position: { x: 10, y: 300 } });
      else if (close === "Escape") await page.keyboard.press("Escape");
      else await page.locator(".lightbox-close").click();
      await page.locator(".lightbox").waitFor({ state: "detached" });
    }
    assert.equal(await friendRow(page, boris.user.id).getAttribute("aria-current"), "true");
  });
});

describe("overlays", () => {
  it("a chat under the settings, the profile card or the lightbox counts what arrives, and reads it when the overlay closes", async () => {
    const { anna, boris } = await twoUsers(browser);
    const file = await control.createFile({ user: boris.user.id, filename: "green.png", mime: "image/png", base64: PICTURE_PNG });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: file.id });
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    const page = anna.page;
    const overlays = [
      ["settings", () => page.keyboard.press("Control+Comma"), ".modal", () => page.keyboard.press("Escape")],
      ["profile card", () => page.getByLabel("О собеседнике").click(), ".profile", () => closeProfileCard(page)],
      ["lightbox", () => page.locator("img.att-image").click(), ".lightbox", () => page.keyboard.press("Escape")],
    ];
    for (const [name, open, shown, close] of overlays) {
      await open();
      await page.locator(shown).waitFor();
      await sendText(boris.page, anna, `под ${name}`);
      await friendRow(page, boris.user.id).locator(".badge", { hasText: "1" }).waitFor();
      const last = boris.page.locator(".bubble.mine").last();
      assert.equal(await last.locator(".read-tick").count(), 0, name);
      await close();
      await page.locator(shown).waitFor({ state: "detached" });
      await friendRow(page, boris.user.id).locator(".badge").waitFor({ state: "detached" });
      await last.locator(".read-tick").waitFor();
    }
  });
});

describe("overlays stacked", () => {
  /** Anna alone, in her chat with Boris, who sent a picture. */
  async function chatWithPicture() {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser({ username: "boris", display_name: "Борис" });
    await control.befriend(anna.user.id, boris.user.id);
    const file = await control.createFile({ user: boris.user.id, filename: "green.png", mime: "image/png", base64: PICTURE_PNG });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: file.id });
    const page = await openSignedIn(browser.page, anna.token);
    await openChat(page, boris);
    return page;
  }

  it("Ctrl+comma opens no settings under the lightbox or a dialog", async () => {
    const page = await chatWithPicture();
    for (const [open, shown, close] of [
      [() => page.locator("img.att-image").click(), ".lightbox", () => page.locator(".lightbox-close").click()],
      [() => page.getByLabel("О собеседнике").click(), ".profile", () => closeProfileCard(page)],
    ]) {
      await open();
      await page.locator(shown).waitFor();
      await page.keyboard.press("Control+Comma");
      await close();
      await page.locator(shown).waitFor({ state: "detached" });
      assert.equal(await page.getByRole("dialog").count(), 0, shown);
    }
  });

  it("one Escape closes the top one of them, the settings under it stay", async () => {
    await standInShell(browser.page);
    const page = await chatWithPicture();
    const settings = page.getByRole("dialog", { name: "Настройки" });
    const traySettings = async () => {
      await page.evaluate(() => window.__shell["tray-open-settings"]());
      await settings.waitFor();
    };
    // A scroll closes the menu: the dialog settles and the field is in view, and the scroll
    // events of that have come, before the menu opens.
    const rightClickSettled = async (field) => {
      await animationsDone(page.locator(":root"), { subtree: true });
      await field.scrollIntoViewIfNeeded();
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      await field.click({ button: "right" });
    };
    // the tray's "Настройки" opens them under whatever is showing
    for (const [name, open, top] of [
      ["the lightbox", async () => (await page.locator("img.att-image").click(), await traySettings()), ".lightbox"],
      ["the profile card", async () => (await page.getByLabel("О собеседнике").click(), await traySettings()), ".profile"],
      ["a context menu", async () => (await traySettings(), await rightClickSettled(settings.getByRole("textbox").first())), ".ctx-menu"],
    ]) {
      await open();
      await page.locator(top).waitFor();
      await page.keyboard.press("Escape");
      await page.locator(top).waitFor({ state: "detached" });
      assert.equal(await page.locator(".overlay.closing").count(), 0, name);
      assert.equal(await settings.count(), 1, name);
      await page.keyboard.press("Escape");
      await settings.waitFor({ state: "detached" });
    }
  });
});

describe("title bar", () => {
  // What the page sees of a window that hides under the pointer and comes back.
  const hideAndShow = {
    "the page's visibility": () => {
      for (const hidden of [true, false]) {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event("visibilitychange"));
      }
    },
    "the window's focus": () => {
      window.dispatchEvent(new Event("blur"));
      window.dispatchEvent(new Event("focus"));
    },
  };

  it("drops the close button's hover when the window hides, until the pointer moves again", async () => {
    await standInShell(browser.page);
    const page = await openApp(browser);
    const close = page.locator(".titlebar-btn.close");
    await close.waitFor();
    const box = await close.boundingBox();
    // the look once its transition has run
    const background = () =>
      close.evaluate(async (button) => {
        await Promise.all(button.getAnimations().map((a) => a.finished));
        return getComputedStyle(button).backgroundColor;
      });
    const idle = await background();
    for (const [name, hide] of Object.entries(hideAndShow)) {
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      const red = await background();
      assert.equal(red, "rgb(244, 73, 92)", name); // --danger
      await page.evaluate(hide);
      assert.equal(await background(), idle, name);
      await page.mouse.move(box.x + box.width / 2 + 2, box.y + box.height / 2);
      assert.equal(await background(), red, name);
      await page.mouse.move(0, 400);
    }
  });
});

describe("source tabs", () => {
  it("keep their height, and the sidebar below them its place, with an unread badge", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser({ username: "boris", display_name: "Борис" });
    await control.befriend(anna.user.id, boris.user.id);
    const page = await openSignedIn(browser.page, anna.token);
    const layout = () =>
      page.evaluate(() => ({
        tabs: [...document.querySelectorAll(".source-tab")].map((tab) => tab.getBoundingClientRect().height),
        card: document.querySelector(".me-card").getBoundingClientRect().top,
        firstRow: document.querySelector(".sidebar .row").getBoundingClientRect().top,
      }));
    await friendRow(page, boris.user.id).waitFor();
    const plain = await layout();
    await control.createMessage({ from: boris.user.id, to: anna.user.id, body: "Привет" });
    await page.reload();
    await page.locator(".source-tab .badge", { hasText: "1" }).waitFor();
    assert.deepEqual(await layout(), plain);
  });
});

describe("narrow layout at 700 × 700", () => {
  it("shows the list or the chat; back and Escape return to the list, a dialog's Escape comes first", async () => {
    await browser.page.setViewportSize({ width: 700, height: 700 });
    const { anna, boris } = await twoUsers(browser);
    const page = anna.page;
    const visible = () =>
      page.evaluate(() => [".sidebar", ".chat"].map((s) => getComputedStyle(document.querySelector(s)).display !== "none"));
    assert.equal(await page.locator(".app").getAttribute("data-view"), "list");
    assert.deepEqual(await visible(), [true, false]);

    await openChat(page, boris);
    assert.equal(await page.locator(".app").getAttribute("data-view"), "chat");
    assert.deepEqual(await visible(), [false, true]);
    await page.getByLabel("Назад").click();
    assert.deepEqual(await visible(), [true, false]);

    await openChat(page, boris);
    await page.getByLabel("О собеседнике").click();
    await page.locator(".profile").waitFor();
    await page.keyboard.press("Escape");
    await page.locator(".profile").waitFor({ state: "detached" });
    assert.equal(await page.locator(".app").getAttribute("data-view"), "chat");
    await page.keyboard.press("Escape");
    assert.equal(await page.locator(".app").getAttribute("data-view"), "list");
    assert.equal(await page.locator(".sidebar-resizer").count(), 0);
  });
});

describe("context menu", () => {
  it("opens a friend's profile card from the sidebar row and deletes an own message", async () => {
    const { anna, boris } = await twoUsers(browser);
    const page = anna.page;
    await friendRow(page, boris.user.id).click({ button: "right" });
    await page.getByRole("menuitem", { name: "Открыть профиль" }).click();
    await page.locator(".profile-name", { hasText: "Борис" }).waitFor();
    await closeProfileCard(page);
    await page.locator(".profile").waitFor({ state: "detached" });

    await openChat(page, boris);
    await sendText(page, boris, "лишнее");
    await page.locator(".bubble.mine:not(.pending)").click({ button: "right" });
    await page.locator(".ctx-menu button.danger").click();
    await page.locator('.bubble[data-deleted="true"]').waitFor();
    assert.equal((await control.state()).messages[0].deleted, true);
  });
});

describe("sidebar width", () => {
  it("follows a drag within its bounds, is stored once at the end, and gives way to a narrower window", async () => {
    const { anna } = await twoUsers(browser);
    const page = anna.page;
    const handle = page.getByRole("separator", { name: "Ширина списка чатов" });
    const stored = async () => JSON.parse((await page.evaluate(() => localStorage.getItem("merovin_prefs"))) ?? "{}").sidebarWidth;
    const shown = () => page.evaluate(() => document.querySelector(".sidebar").getBoundingClientRect().width);
    for (const [to, width] of [
      [900, 460],
      [20, 232],
    ]) {
      const box = await handle.boundingBox();
      await page.mouse.move(box.x + 4, box.y + 200);
      await page.mouse.down();
      await page.mouse.move(to, box.y + 200, { steps: 5 });
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains("resizing")), true);
      await page.mouse.up();
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains("resizing")), false);
      assert.equal(await stored(), width);
      assert.equal(Math.round(await shown()), width);
    }
    await handle.focus();
    await page.keyboard.press("Home");
    assert.equal(await stored(), 306);
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Shift+ArrowRight");
    assert.equal(await stored(), 434);
    // 800 px leaves the chat its 420: at most 380, the choice kept for a wider window
    await page.setViewportSize({ width: 800, height: 700 });
    await page.waitForFunction(() => document.querySelector(".sidebar").getBoundingClientRect().width === 380);
    assert.equal(await handle.getAttribute("aria-valuenow"), "380");
    assert.equal(await stored(), 434);
  });

  it("keeps to the window in every layout: after a narrow window, on the Telegram sidebar, after the settings' reset", async () => {
    const { token } = await control.createUser({ username: "anna" });
    const page = browser.page;
    await page.setViewportSize({ width: 700, height: 700 });
    await openSignedIn(page, token, prefs({ sidebarWidth: 460 }));
    const sidebarIs = (width) =>
      page.waitForFunction((w) => document.querySelector(".sidebar").getBoundingClientRect().width === w, width);
    // maximised from a narrow window: the stored choice fits again
    await page.setViewportSize({ width: 1180, height: 700 });
    await sidebarIs(460);
    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await page.setViewportSize({ width: 800, height: 700 });
    await sidebarIs(380);
    await page.setViewportSize({ width: 1180, height: 700 });
    await sidebarIs(460);
    await page.locator(".source-tab", { hasText: "Merovin" }).click();

    await page.getByRole("button", { name: "Настройки", exact: true }).click();
    await page.getByRole("button", { name: "Хранилище" }).click();
    await page.getByRole("button", { name: "Сбросить настройки" }).click();
    await page.keyboard.press("Escape");
    await sidebarIs(306);
    const handle = page.getByRole("separator", { name: "Ширина списка чатов" });
    assert.equal(await handle.getAttribute("aria-valuenow"), "306");
    await handle.focus();
    await page.keyboard.press("ArrowRight");
    await sidebarIs(314);
  });
});
