// What assistive technology and weak eyes meet in the whole client: axe-core's
// rules for names and roles on every screen a user reaches (the sign-in screen,
// the main screen, the Telegram source, a chat with every kind of message and
// its composer, the call screen, each settings section), and the contrast of
// the key hints in every theme.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe, it } from "node:test";
import { animationsDone } from "../chromium.mjs";
import { wave } from "../wave.mjs";
import { control, extraPage, holdSocketDown, openApp, openSignedIn, useBrowser, waitSignInScreen } from "./browser.mjs";
import { CALL_FLAGS, openCall, twoCallers, waitPhase } from "./calls.mjs";
import { openChat, sendText, twoUsers } from "./main-screen-helpers.mjs";
import { png } from "./png.mjs";

const browser = useBrowser({ flags: CALL_FLAGS });

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/**
 * Runs axe-core's rules for names and roles on what the page shows and fails
 * with every finding: the rule, the elements and what is wrong with them.
 */
async function assertNamed(page, where) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: AXE_SOURCE });
  const found = await page.evaluate(async () => {
    const names = ["button-name", "link-name", "label", "select-name", "input-button-name"];
    const aria = window.axe.getRules().map((rule) => rule.ruleId).filter((id) => id.startsWith("aria-"));
    const { violations } = await window.axe.run(document, { runOnly: { type: "rule", values: [...names, ...aria] } });
    return violations.flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(" ")}: ${node.failureSummary}`));
  });
  assert.deepEqual(found, [], `${where}:\n${found.join("\n")}`);
}

/** Waits until no entrance animation is still running (endless ones aside). */
const settled = (page) => animationsDone(page.locator(":root"), { subtree: true });

/** A user and the people around her: friends (one online, one with unread messages), a request each way. */
async function annaAndPeople() {
  const anna = await control.createUser({ username: "anna", display_name: "Анна" });
  const people = {};
  for (const [username, display_name] of [["boris", "Борис"], ["vera", "Вера"], ["gleb", "Глеб"], ["dina", "Дина"], ["egor", "Егор"]]) {
    people[username] = await control.createUser({ username, display_name });
  }
  await control.befriend(anna.user.id, people.boris.user.id);
  await control.befriend(anna.user.id, people.vera.user.id);
  await control.befriend(people.gleb.user.id, anna.user.id, "pending");
  await control.befriend(anna.user.id, people.dina.user.id, "pending");
  await control.createMessage({ from: people.vera.user.id, to: anna.user.id, body: "не прочитано" });
  await openSignedIn(await extraPage(browser), people.boris.token);
  await control.waitForSockets(people.boris.user.id);
  const page = await openSignedIn(browser.page, anna.token);
  return { people, page };
}

/** One message of every kind from Boris, and Anna's own text with code and a link, stored before she opens the chat. */
async function everyKind(anna, boris) {
  const picture = png(120, 80).toString("base64");
  const sound = wave(1.2, 440, 8000, 8000).toString("base64");
  const clip = Buffer.from("not really a clip").toString("base64");
  const kinds = [
    ["image", { filename: "photo.png", mime: "image/png", base64: picture }],
    ["file", { filename: "отчёт.pdf", mime: "application/pdf", text: "%PDF-1.4" }],
    ["voice", { filename: "voice.wav", mime: "audio/wav", base64: sound, duration_ms: 1200 }],
    ["sticker", { filename: "sticker.png", mime: "image/png", base64: picture }],
    ["sticker", { filename: "animated.tgs", mime: "application/x-tgsticker", text: "{}" }],
    ["gif", { filename: "funny.mp4", mime: "video/mp4", base64: clip }],
    ["video", { filename: "trip.mp4", mime: "video/mp4", base64: clip }],
    ["round", { filename: "round.mp4", mime: "video/mp4", base64: clip, duration_ms: 4000 }],
    ["audio", { filename: "song.wav", mime: "audio/wav", base64: sound, duration_ms: 1200 }],
  ];
  await control.createMessage({ from: boris.user.id, to: anna.user.id, body: "Привет! Вот всё сразу" });
  for (const [kind, file] of kinds) {
    const { id } = await control.createFile({ user: boris.user.id, ...file });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind, attachment_id: id });
  }
  await control.createMessage({
    from: anna.user.id,
    to: boris.user.id,
    body: "Смотри https://example.org и код:\n```js\nconsole.log(1)\n```",
  });
}

describe("every control has a name", () => {
  it("on the sign-in screen: signing in, creating an account, the server's address", async () => {
    const page = await openApp(browser);
    await waitSignInScreen(page);
    await settled(page);
    await assertNamed(page, "signing in");
    await page.getByRole("button", { name: "Нет аккаунта? Создать" }).click();
    await page.getByLabel("Отображаемое имя").waitFor();
    await page.locator(".auth-foot .btn-quiet").click();
    await page.locator(".server-row input").waitFor();
    await settled(page);
    await assertNamed(page, "creating an account, with the server's address open");
  });

  it("on the main screen: the sidebar's rows, requests and search results, the welcome, the profile card, the Telegram source", async () => {
    const { people, page } = await annaAndPeople();
    await page.getByLabel("Принять заявку от Глеб").waitFor();
    await page.locator(`.sidebar [data-friend-id="${people.boris.user.id}"] .presence-dot.on`).waitFor();
    await settled(page);
    await assertNamed(page, "the main screen with the welcome");

    await page.getByLabel("Поиск людей").fill("eg");
    await page.getByLabel("Добавить Егор в друзья").waitFor();
    await assertNamed(page, "a people search");
    await page.getByLabel("Очистить поиск").click();

    await page.locator(`.sidebar [data-friend-id="${people.boris.user.id}"]`).click();
    await page.getByRole("button", { name: "Профиль: Борис", exact: true }).click();
    await page.getByRole("dialog", { name: "Профиль" }).waitFor();
    await assertNamed(page, "the profile card");
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });

    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await page.getByLabel("Номер телефона").waitFor();
    await assertNamed(page, "the Telegram sign-in");
  });

  it("in the Telegram source: its dialog list and an open chat", async () => {
    const { user, token } = await control.createUser({ username: "dorin", display_name: "Дорин" });
    await control.telegram(user.id, { linked: true });
    const page = await openSignedIn(browser.page, token);
    await page.locator(".source-tab", { hasText: "Telegram" }).click();
    await page.locator(".sidebar .row", { hasText: "Алиса" }).click();
    await page.locator(".chat .bubble-body", { hasText: "Привет!" }).waitFor();
    await assertNamed(page, "a Telegram chat");
  });

  it("in a chat with every kind of message, while its files load and once they are in, with its menus open, while recording and with a message that did not go out", async () => {
    const { anna, boris } = await twoUsers(browser);
    await everyKind(anna, boris);
    let release;
    const filesHeld = new Promise((resolve) => (release = resolve));
    await anna.page.route("**/api/files/**", async (route) => {
      await filesHeld;
      await route.continue();
    });
    await openChat(anna.page, boris);
    await anna.page.locator(".chat .skel").first().waitFor();
    await assertNamed(anna.page, "a chat whose files are loading");

    release();
    await anna.page.locator("img.att-image").waitFor();
    await anna.page.waitForFunction(() => !document.querySelector(".msg-stream .skel"));
    await assertNamed(anna.page, "a chat with every kind of message");

    await anna.page.getByLabel("Эмодзи", { exact: true }).click();
    await anna.page.locator(".emoji-pop").waitFor();
    await assertNamed(anna.page, "the emoji panel");
    await anna.page.keyboard.press("Escape");

    await anna.page.locator(".bubble.mine").click({ button: "right" });
    await anna.page.getByRole("menu").waitFor();
    await assertNamed(anna.page, "the context menu");
    await anna.page.keyboard.press("Escape");

    await anna.page.locator("img.att-image").click();
    await anna.page.locator(".lightbox").waitFor();
    await assertNamed(anna.page, "the image viewer");
    await anna.page.keyboard.press("Escape");
    await anna.page.locator(".lightbox").waitFor({ state: "detached" });

    await anna.page.getByLabel("Записать голосовое").click();
    await anna.page.locator(".composer-inner.is-recording .rec-meter").waitFor();
    await assertNamed(anna.page, "a voice message being recorded");
    await anna.page.getByLabel("Отменить запись").click();

    // kept down: on a loaded machine the first reconnection could come before the send
    await holdSocketDown(anna.user.id);
    await anna.page.locator(".conn.off").waitFor();
    await sendText(anna.page, boris, "не дошло");
    await anna.page.locator(".bubble.failed", { hasText: "не отправлено" }).waitFor();
    await assertNamed(anna.page, "a message that did not go out");
  });

  it("on the call screen: calling, ringing, in a voice call and with the camera on", async () => {
    const { anna, boris } = await twoCallers(browser);
    const [annaPage, borisPage] = [anna.page, boris.page];

    await openCall(annaPage, boris, false);
    await waitPhase(annaPage, "ringing-out");
    await waitPhase(borisPage, "ringing-in");
    await assertNamed(annaPage, "calling");
    await assertNamed(borisPage, "an incoming call");

    await borisPage.getByRole("button", { name: "Принять звонок" }).click();
    await waitPhase(annaPage, "active");
    await annaPage.locator(".net-meter").waitFor();
    await assertNamed(annaPage, "a voice call");
    await annaPage.getByRole("button", { name: "Камера" }).click();
    await annaPage.locator(".self-pip video").waitFor();
    await borisPage.locator('.call-grid[data-count="1"] video').waitFor();
    await assertNamed(annaPage, "a call with one's own camera on");
    await assertNamed(borisPage, "a call with the peer's camera on");
  });

  it("in every section of the settings, and the title bar, inside the shell", async () => {
    // A stand-in of the shell's bridge: the start-up section and the title bar are there only inside it.
    await browser.page.addInitScript(() => {
      window.__WEFT__ = { label: "main", invoke: async () => null, listen: async () => () => {} };
    });
    const { page } = await annaAndPeople();
    await page.locator(".titlebar").waitFor();
    await page.locator(".sidebar").getByRole("button", { name: "Настройки", exact: true }).click();
    await page.getByRole("dialog", { name: "Настройки" }).waitFor();
    const sections = await page.locator(".settings-nav button").allTextContents();
    assert.equal(sections.length, 14);
    for (const label of sections) {
      await page.locator(".settings-nav").getByRole("button", { name: label, exact: true }).click();
      await page.locator(".pane-head h2", { hasText: label }).waitFor();
      await assertNamed(page, `the settings section "${label}"`);
    }
  });
});

/**
 * The contrast ratio of each element's text against what lies behind it, from
 * computed colours: backgrounds are laid over each other from the page down
 * to the element, and an ancestor's opacity fades its whole group into what
 * is behind that ancestor. Answers [description, ratio] pairs.
 */
function textContrasts(page, selector) {
  return page.evaluate((sel) => {
    const parse = (text) => {
      const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
      return { r, g, b, a };
    };
    const over = (top, under) => ({
      r: top.r * top.a + under.r * (1 - top.a),
      g: top.g * top.a + under.g * (1 - top.a),
      b: top.b * top.a + under.b * (1 - top.a),
      a: 1,
    });
    const fade = (colour, under, opacity) => over({ ...colour, a: opacity }, under);
    const luminance = ({ r, g, b }) => {
      const channel = (v) => ((v /= 255) <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
      return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    // chain[0] is the root, chain[chain.length - 1] the element itself.
    const paint = (chain, i, behind) => {
      const style = getComputedStyle(chain[i]);
      const bg = over(parse(style.backgroundColor), behind);
      const inner = i === chain.length - 1 ? { bg, text: over(parse(style.color), bg) } : paint(chain, i + 1, bg);
      const opacity = Number(style.opacity);
      return opacity >= 1 ? inner : { bg: fade(inner.bg, behind, opacity), text: fade(inner.text, behind, opacity) };
    };
    return [...document.querySelectorAll(sel)].map((el) => {
      const chain = [];
      for (let e = el; e; e = e.parentElement) chain.unshift(e);
      const { bg, text } = paint(chain, 0, { r: 255, g: 255, b: 255, a: 1 });
      const [light, dark] = [luminance(text), luminance(bg)].sort((x, y) => y - x);
      const rgb = (c) => `rgb(${[c.r, c.g, c.b].map(Math.round).join(", ")})`;
      const where = el.closest(".search-kbd") ? "search field" : el.closest(".keys-combo") ? "shortcuts" : "welcome";
      return [`${where} ${el.tagName.toLowerCase()} "${el.textContent}" ${rgb(text)} on ${rgb(bg)}`, (light + 0.05) / (dark + 0.05)];
    });
  }, selector);
}

describe("key hints keep their contrast", () => {
  for (const theme of ["midnight", "abyss", "slate"]) {
    it(`in the search field, the welcome and the shortcuts section, theme ${theme}`, async () => {
      const { token } = await control.createUser({ username: "anna", display_name: "Анна" });
      const page = await openSignedIn(browser.page, token, { merovin_prefs: JSON.stringify({ theme }) });
      await page.locator(".hero-hint").first().waitFor();
      await settled(page);
      const measured = await textContrasts(page, ".search-kbd kbd, .hero-hint kbd, .hero-hint");
      assert.equal(measured.length, 2 + 6 + 3);

      await page.locator(".sidebar").getByRole("button", { name: "Настройки", exact: true }).click();
      await page.locator(".settings-nav").getByRole("button", { name: "Горячие клавиши", exact: true }).click();
      await page.locator(".keys-combo kbd").first().waitFor();
      await settled(page);
      const shortcuts = await textContrasts(page, ".keys-combo kbd");
      assert.equal(shortcuts.length, 12);

      const low = [...measured, ...shortcuts].filter(([, ratio]) => ratio < 4.5).map(([what, ratio]) => `${what}: ${ratio.toFixed(2)}`);
      assert.deepEqual(low, []);
    });
  }
});
