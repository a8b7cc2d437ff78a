// Long chats through the whole client: a body of a megabyte of one mark, and a
// chat that received thousands of messages while open, keep the window working
// and the list's scrolling rules as a short chat has them; one long word wraps
// inside its bubble and copies whole; a chat spread over many days scrolls as
// far as its content reaches.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { APP, control, openSignedIn, useBrowser } from "./browser.mjs";
import { listState, openChat, twoUsers, waitAtBottom } from "./main-screen-helpers.mjs";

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
  for (const unit of process.env.LONG_ONLY ? [] : ["`", "a", "`a"]) {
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

describe("a message of one long word", () => {
  // letters of two widths, so that the lines end anywhere in the word
  const WORD = "жи".repeat(225_000);
  const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

  it("of 450,000 Cyrillic letters wraps inside its bubble in full lines, and is copied whole by a selection, the copy action and the menu", async () => {
    await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: APP });
    const { anna, boris } = await twoUsers(browser);
    const page = anna.page;
    await openChat(page, boris);
    const message = await control.createMessage({ from: boris.user.id, to: anna.user.id, body: WORD });
    await control.push(anna.user.id, { type: "message", message });
    const bubble = page.locator(`[data-message-id="${message.id}"]`);
    const body = bubble.locator(".bubble-body");
    await body.waitFor();
    const drawn = await body.evaluate((el) => {
      // the lines that the first 3,000 letters stand on, and how far each reaches
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      const reach = new Map();
      let letters = 0;
      for (let node = walker.nextNode(); node && letters < 3000; node = walker.nextNode()) {
        for (let i = 0; i < node.length && letters < 3000; i++, letters++) {
          const range = document.createRange();
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const { top, right } = range.getBoundingClientRect();
          reach.set(top, Math.max(reach.get(top) ?? 0, right));
        }
      }
      const edge = el.getBoundingClientRect().right;
      return {
        text: el.textContent.length,
        overflows: el.scrollWidth > el.clientWidth,
        narrower: el.closest(".bubble").getBoundingClientRect().width <= el.closest(".msg-row").getBoundingClientRect().width * 0.72 + 1,
        lines: reach.size,
        // what each line but the last of them leaves free at its end
        free: [...reach.values()].slice(0, -1).map((right) => Math.round(edge - right)),
      };
    });
    assert.deepEqual([drawn.text, drawn.overflows, drawn.narrower], [WORD.length, false, true], JSON.stringify(drawn));
    // every line full, as the one word wraps: less room left at its end than a letter takes
    assert.ok(drawn.lines > 20 && drawn.free.every((px) => px < 12), JSON.stringify(drawn));

    await body.evaluate((el) => getSelection().selectAllChildren(el));
    await page.keyboard.press("Control+C");
    assert.equal(await clipboardText(page), WORD);

    await page.evaluate(() => navigator.clipboard.writeText(""));
    await bubble.hover();
    await page.locator(".msg-row", { has: bubble }).getByTitle("Копировать текст").click();
    await page.locator(".msg-row", { has: bubble }).getByTitle("Скопировано").waitFor();
    assert.equal(await clipboardText(page), WORD);

    await page.evaluate(() => navigator.clipboard.writeText(""));
    await bubble.click({ button: "right" });
    await page.getByRole("menuitem", { name: "Копировать текст" }).click();
    assert.equal(await clipboardText(page), WORD);
  });
});

describe("a chat that received 5,000 messages while open", () => {
  const COUNT = 5000;
  let serial = 0;
  const arrive = (anna, boris, body) =>
    control.push(anna.user.id, {
      type: "message",
      message: {
        id: `live-${++serial}`,
        sender_id: boris.user.id,
        recipient_id: anna.user.id,
        body,
        kind: "text",
        created_at: new Date().toISOString(),
        deleted: false,
      },
    });

  it("keeps its bottom for an arrival, its place and the jump when read further up, and reaches its first row", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser({ username: "boris", display_name: "Борис" });
    await control.befriend(anna.user.id, boris.user.id);
    const page = await openSignedIn(browser.page, anna.token);
    await control.waitForSockets(anna.user.id);
    await openChat(page, boris);
    for (let i = 1; i <= COUNT; i++) await arrive(anna, boris, `сообщение ${i}`);
    // each arrival is drawn before the next: on a loaded machine that takes a while
    await page.locator(".bubble-body", { hasText: `сообщение ${COUNT}` }).waitFor({ timeout: 300_000 });
    assert.equal(await page.locator(".chat [data-message-id]").count(), COUNT);
    await waitAtBottom(page);

    await arrive(anna, boris, "ещё одно");
    await page.locator(".bubble-body", { hasText: "ещё одно" }).waitFor();
    await waitAtBottom(page);
    assert.equal((await listState(page)).jump, null);

    await page.locator(".chat .messages").hover();
    await page.mouse.wheel(0, -3000);
    await page.locator(".jump-btn", { hasText: "Вниз" }).waitFor();
    const reading = await listState(page);
    for (const text of ["раз", "два", "три"]) await arrive(anna, boris, text);
    await page.locator(".jump-btn", { hasText: "3 новых" }).waitFor();
    assert.equal((await listState(page)).scrollTop, reading.scrollTop);

    // runs drawn again as they come into view keep the height they had, so the top holds still once reached
    const first = page.locator(".chat [data-message-id]").first();
    await page.waitForFunction(() => {
      const list = document.querySelector(".chat .messages");
      list.scrollTop = 0;
      return list.scrollTop === 0;
    });
    await first.locator(".bubble-body", { hasText: /^сообщение 1$/ }).waitFor();
    const [box, view] = [await first.boundingBox(), await page.locator(".chat .messages").boundingBox()];
    assert.ok(box.y >= view.y && box.y + box.height <= view.y + view.height, `${JSON.stringify(box)} in ${JSON.stringify(view)}`);
  });
});

describe("a chat of a message a day", () => {
  const COUNT = 60;
  const DAY = 86_400_000;
  const WHEEL = 1000;
  const chats = [
    ["over 60 days", (i) => Date.now() - (COUNT + 1 - i) * DAY],
    ["within one day", (i) => Date.now() - 3_600_000 * 3 + i * 60_000],
  ];

  /**
   * Turns the wheel up once, as a fast reader does: the next turn comes on the first
   * frame that shows the list moved, before the runs that came into view are drawn.
   */
  async function turnUp(page) {
    const before = await page.evaluate(() => document.querySelector(".chat .messages").scrollTop);
    await page.mouse.wheel(0, -WHEEL);
    await page.waitForFunction((before) => document.querySelector(".chat .messages").scrollTop !== before, before);
  }

  for (const [name, timeOf] of chats) {
    it(`${name} opens with a scroll range close to its content, and the wheel reaches its first message as far as that goes`, async () => {
      const anna = await control.createUser({ username: "anna", display_name: "Анна" });
      const boris = await control.createUser({ username: "boris", display_name: "Борис" });
      await control.befriend(anna.user.id, boris.user.id);
      for (let i = 0; i < COUNT; i++) {
        const [from, to] = i % 3 === 2 ? [anna, boris] : [boris, anna];
        await control.createMessage({ from: from.user.id, to: to.user.id, body: `сообщение ${i + 1}`, created_at: new Date(timeOf(i)).toISOString() });
      }
      const page = await openSignedIn(browser.page, anna.token, { merovin_prefs: JSON.stringify({ animations: false }) });
      await openChat(page, boris);
      await page.locator(".bubble-body", { hasText: `сообщение ${COUNT}` }).waitFor();
      await waitAtBottom(page);
      const opened = await listState(page);

      await page.locator(".chat .messages").hover();
      let turns = 0;
      while ((await listState(page)).scrollTop > 0) {
        assert.ok(++turns <= 4 * Math.ceil(opened.overflow / WHEEL), `still ${JSON.stringify(await listState(page))}`);
        await turnUp(page);
      }
      const first = page.locator(".chat [data-message-id]").first();
      await first.locator(".bubble-body", { hasText: /^сообщение 1$/ }).waitFor();
      // every run has now been drawn: the range is the content's
      const drawn = await listState(page);
      assert.ok(Math.abs(opened.overflow - drawn.overflow) < 0.2 * drawn.overflow, `${opened.overflow} opened, ${drawn.overflow} drawn`);
      assert.ok(turns <= Math.ceil(drawn.overflow / WHEEL) + 1, `${turns} turns for ${drawn.overflow} px`);
    });
  }
});
