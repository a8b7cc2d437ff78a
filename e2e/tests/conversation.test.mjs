// The conversation view through the whole client: where a long chat opens, also
// with a burst coming in as it does, what arrives while the user reads further
// up, and the attachments a chat shows.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import WebSocket from "ws";
import { wave } from "../wave.mjs";
import { SERVER, control, openSignedIn, useBrowser } from "./browser.mjs";
import { bubbles, listState, openChat, sendText, twoUsers, waitAtBottom } from "./main-screen-helpers.mjs";

const browser = useBrowser({ flags: ["--autoplay-policy=no-user-gesture-required"] });

// a green picture of 160 × 100
const PICTURE_PNG =
  "iVBORw0KGgoAAAANSUhEUgAAAKAAAABkCAIAAACO1KzYAAAAsUlEQVR42u3RAQkAAAgEsc9qDQsayxoig0twS0/pcbEAsAALsAALsAALMGABFmABFmABFmDAAizAAizAAizAAgxYgAVYgAVYgAUYsAALsAALsAALMGABFmABFmABFmABBizAAizAAizAAgxYgAVYgAVYgAUYsAuABViABViABViAAQuwAAuwAAuwAAMWYAEWYAEWYAEWYMACLMACLMACLMCABViABViABViAAQuwAOteC8joznsM9HE3AAAAAElFTkSuQmCC";

/** Boris has written `count` messages to Anna, stored before she opens the chat. */
async function history(anna, boris, count) {
  for (let i = 0; i < count; i++) {
    const [from, to] = i % 4 === 3 ? [anna, boris] : [boris, anna];
    await control.createMessage({ from: from.user.id, to: to.user.id, body: `сообщение ${i + 1}` });
  }
}

/** The history the client loads (its latest part) is drawn, ending with the 150th message. */
async function lastOf150(page) {
  await bubbles(page).last().locator(".bubble-body", { hasText: /^сообщение 150$/ }).waitFor();
  assert.ok((await bubbles(page).count()) >= 50);
}

describe("a long conversation", () => {
  for (const reducedMotion of ["no-preference", "reduce"]) {
    it(`of 150 messages opens at its bottom (reduced motion: ${reducedMotion})`, async () => {
      await browser.page.emulateMedia({ reducedMotion });
      const { anna, boris } = await twoUsers(browser);
      await history(anna, boris, 150);
      await openChat(anna.page, boris);
      await lastOf150(anna.page);
      if (reducedMotion === "reduce") {
        // no glide: the bottom is there as soon as the history is drawn
        const state = await listState(anna.page);
        assert.ok(state.fromBottom < 2, `first frame ${JSON.stringify(state)}`);
      }
      await waitAtBottom(anna.page);
      await anna.page.waitForTimeout(1000); // past the glide's time-out: nothing moves it away
      const state = await listState(anna.page);
      assert.ok(state.overflow > 1500, "the history is longer than the view");
      assert.ok(state.fromBottom < 2, JSON.stringify(state));
      assert.equal(state.jump, null);
    });
  }

  it("counts what arrives while the user reads further up without moving; an own message brings it down", async () => {
    const { anna, boris } = await twoUsers(browser);
    await history(anna, boris, 150);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    await lastOf150(anna.page);
    await waitAtBottom(anna.page);
    await anna.page.waitForTimeout(1000);
    await anna.page.locator(".chat .messages").hover();
    await anna.page.mouse.wheel(0, -1500);
    await anna.page.locator(".jump-btn", { hasText: "Вниз" }).waitFor();
    const reading = await listState(anna.page);

    for (const text of ["раз", "два", "три"]) await sendText(boris.page, anna, text);
    await anna.page.locator(".jump-btn", { hasText: "3 новых" }).waitFor();
    assert.equal((await listState(anna.page)).scrollTop, reading.scrollTop);

    await sendText(anna.page, boris, "я тут");
    await anna.page.locator(".jump-btn").waitFor({ state: "detached" });
    await waitAtBottom(anna.page);
  });
});

describe("a list at its bottom", () => {
  /** Boris's chat open at Anna's, on its bottom once its glide is over. */
  async function onItsBottom() {
    const { anna, boris } = await twoUsers(browser);
    await history(anna, boris, 80);
    await openChat(anna.page, boris);
    await waitAtBottom(anna.page);
    await anna.page.waitForTimeout(1000); // past the glide's time-out
    return { anna, boris, page: anna.page };
  }
  const sizeOf = (page) => page.locator(".chat .messages").evaluate((el) => [el.clientHeight, el.scrollHeight]);
  /** Runs `change`, then waits until the list's height or its content's is another; then for the frames that follow a layout. */
  async function laidOutAfter(page, change) {
    const [height, content] = await sizeOf(page);
    await change();
    await page.waitForFunction(
      ([height, content]) => {
        const el = document.querySelector(".chat .messages");
        return el.clientHeight !== height || el.scrollHeight !== content;
      },
      [height, content],
    );
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  }
  const windowOf = (page, height) => () => page.setViewportSize({ width: 1180, height });
  const fontScale = (page, scale) => () =>
    page.evaluate((scale) => document.documentElement.style.setProperty("--font-scale", scale), String(scale));

  // Changes of the list's own size, its rows' and the composer's: none of them is the reader's.
  const changes = [
    ["a window made lower", ({ page }) => laidOutAfter(page, windowOf(page, 620))],
    ["a window made taller", ({ page }) => laidOutAfter(page, windowOf(page, 960))],
    ["a window made taller, then lower again (maximised and restored)", async ({ page }) => {
      await laidOutAfter(page, windowOf(page, 960));
      await laidOutAfter(page, windowOf(page, 700));
    }],
    ["a composer grown by the lines typed into it", ({ page, boris }) =>
      laidOutAfter(page, () => page.getByLabel(`Сообщение для ${boris.user.display_name}`).fill("раз\nдва\nтри\nчетыре\nпять\nшесть"))],
    ["a larger font", ({ page }) => laidOutAfter(page, fontScale(page, 1.3))],
    ["a smaller font", ({ page }) => laidOutAfter(page, fontScale(page, 0.85))],
  ];
  for (const [name, change] of changes) {
    it(`stays there through ${name}, with no jump button`, async () => {
      const chat = await onItsBottom();
      await change(chat);
      const state = await listState(chat.page);
      assert.deepEqual([state.fromBottom < 2, state.jump], [true, null], JSON.stringify(state));
    });
  }

  it("left by the reader's own scroll stays where the reader left it through a window made lower", async () => {
    const { page } = await onItsBottom();
    await page.locator(".chat .messages").hover();
    await page.mouse.wheel(0, -1500);
    await page.locator(".jump-btn", { hasText: "Вниз" }).waitFor();
    const reading = await listState(page);
    await laidOutAfter(page, windowOf(page, 620));
    const state = await listState(page);
    assert.deepEqual([state.scrollTop, state.jump], [reading.scrollTop, "Вниз"]);
  });
});

describe("a burst during the glide that opens a chat", () => {
  // Each opening sends the burst once the glide is seen on its way; a list that lost
  // its bottom in one of them did so through a race, so there are several.
  const OPENINGS = 6;
  const BURST = 120;
  // the glide's time-out, as the view has it
  const GLIDE_TIME_OUT_MS = 900;

  const socketOf = (token) =>
    new Promise((resolve, reject) => {
      const ws = new WebSocket(SERVER.replace(/^http/, "ws") + "/ws?token=" + encodeURIComponent(token));
      ws.once("open", () => resolve(ws));
      ws.once("error", reject);
    });

  it("leaves the list on its bottom, with no count of new messages", async () => {
    const anna = await control.createUser({ username: "anna", display_name: "Анна" });
    const boris = await control.createUser({ username: "boris", display_name: "Борис" });
    const carol = await control.createUser({ username: "carol", display_name: "Кира" });
    await control.befriend(anna.user.id, boris.user.id);
    await control.befriend(anna.user.id, carol.user.id);
    await history(anna, boris, 150);
    const page = await openSignedIn(browser.page, anna.token);
    await control.waitForSockets(anna.user.id);
    const fromBoris = await socketOf(boris.token);
    try {
      // A glide that no frame caught on its way (a loaded machine may draw most of it
      // between two) is not counted, up to a bound that only a glide never caught reaches.
      let caught = 0;
      for (let opening = 1; caught < OPENINGS; opening++) {
        assert.ok(opening <= 4 * OPENINGS, `only ${caught} of ${opening - 1} glides caught on their way`);
        if (opening > 1) await openChat(page, carol);
        await openChat(page, boris);
        // under way (moved from where it starts, still short of the bottom): the page's time; at the bottom: 0
        const gliding = await page.waitForFunction(() => {
          const list = document.querySelector(".chat .messages");
          if (!list?.querySelector("[data-message-id]")) return false;
          const fromBottom = list.scrollHeight - list.scrollTop - list.clientHeight;
          if (fromBottom < 2) return { since: 0 };
          return fromBottom > 100 && fromBottom < 0.85 * list.clientHeight - 10 && { since: performance.now() };
        });
        const { since } = await gliding.jsonValue();
        if (!since) continue;
        caught++;
        for (let i = 0; i < BURST; i++) {
          const body = `залп ${opening}.${i}`;
          fromBoris.send(JSON.stringify({ type: "message", to: anna.user.id, body, kind: "text", client_id: `burst-${opening}-${i}` }));
        }
        await bubbles(page).last().locator(".bubble-body", { hasText: `залп ${opening}.${BURST - 1}` }).waitFor();
        // past the glide's time-out: whatever ended it has run
        await page.waitForFunction(([since, ms]) => performance.now() - since > ms, [since, GLIDE_TIME_OUT_MS]);
        const state = await listState(page);
        assert.deepEqual([opening, state.fromBottom < 2, state.jump], [opening, true, null], JSON.stringify(state));
      }
    } finally {
      fromBoris.close();
    }
  });
});

describe("attachments", () => {
  it("an image shows its placeholder, then the picture, which opens in the lightbox", async () => {
    const { anna, boris } = await twoUsers(browser);
    const file = await control.createFile({ user: boris.user.id, filename: "green.png", mime: "image/png", base64: PICTURE_PNG });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: file.id });
    await openChat(anna.page, boris);
    const picture = anna.page.locator("img.att-image");
    await picture.waitFor();
    assert.equal(await picture.getAttribute("alt"), "green.png");
    const src = await picture.getAttribute("src");
    assert.match(src, /^blob:/);
    await picture.click();
    assert.equal(await anna.page.locator(".lightbox img").getAttribute("src"), src);
  });

  it("a voice message plays, its waveform lights up as it goes, and it returns to its length at the end", async () => {
    const { anna, boris } = await twoUsers(browser);
    const file = await control.createFile({
      user: boris.user.id,
      filename: "voice.wav",
      mime: "audio/wav",
      base64: wave(1.6, 440, 8000, 8000).toString("base64"),
      duration_ms: 1600,
    });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "voice", attachment_id: file.id });
    await openChat(anna.page, boris);
    const voice = anna.page.locator(".att-voice");
    const play = voice.locator("button.voice-play");
    await voice.locator(".voice-bars i").nth(29).waitFor();
    assert.equal(await voice.locator(".voice-time").textContent(), "0:02");
    await anna.page.waitForFunction(() => !document.querySelector(".voice-play").disabled);
    await play.click();
    await voice.locator("button[aria-label='Пауза']").waitFor();
    await anna.page.waitForFunction(() => document.querySelectorAll(".voice-bars i.on").length >= 10);
    assert.equal(await voice.locator(".voice-bars i.at").count(), 1);
    await voice.locator("button[aria-label='Воспроизвести голосовое']").waitFor({ timeout: 5000 });
    assert.equal(await voice.locator(".voice-bars i.on").count(), 1);
    assert.equal(await voice.locator(".voice-time").textContent(), "0:02");
  });

  it("players whose file was dropped from the cache while playing come back stopped and play again", async () => {
    const { anna, boris } = await twoUsers(browser);
    // long enough to be playing still when the cache is cleared
    const sound = wave(60, 440, 3000, 8000).toString("base64");
    for (const kind of ["voice", "round"]) {
      const file = await control.createFile({ user: boris.user.id, filename: `${kind}.wav`, mime: "audio/wav", base64: sound, duration_ms: 60_000 });
      await control.createMessage({ from: boris.user.id, to: anna.user.id, kind, attachment_id: file.id });
    }
    await openChat(anna.page, boris);
    const page = anna.page;
    const round = page.locator(".att-round:not(.skel)");
    const roundPlaying = () => round.locator("video").evaluate((v) => !v.paused);
    await page.waitForFunction(() => document.querySelector(".voice-play")?.disabled === false);
    await page.getByLabel("Воспроизвести голосовое").click();
    await page.getByLabel("Пауза").waitFor();
    await round.click();
    await round.locator(".round-play").waitFor({ state: "detached" });

    await page.locator(".sidebar").getByRole("button", { name: "Настройки", exact: true }).click();
    await page.locator(".settings-nav").getByRole("button", { name: "Хранилище", exact: true }).click();
    await page.getByRole("button", { name: "Очистить" }).click();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog", { name: "Настройки" }).waitFor({ state: "detached" });

    // fetched again, both start afresh: stopped, at their start
    await page.waitForFunction(() => document.querySelector(".voice-play")?.disabled === false);
    await page.getByLabel("Воспроизвести голосовое").waitFor();
    assert.equal(await page.locator(".att-voice .voice-time").textContent(), "1:00");
    await round.locator(".round-play").waitFor();
    assert.equal(await roundPlaying(), false);
    await round.click();
    await round.locator(".round-play").waitFor({ state: "detached" });
    assert.equal(await roundPlaying(), true);
    await page.getByLabel("Воспроизвести голосовое").click();
    await page.getByLabel("Пауза").waitFor();
  });

  it("a file offers its download under its own name", async () => {
    const { anna, boris } = await twoUsers(browser);
    const file = await control.createFile({ user: boris.user.id, filename: "отчёт.pdf", mime: "application/pdf", text: "%PDF-1.4 не совсем" });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "file", attachment_id: file.id });
    await openChat(anna.page, boris);
    const link = anna.page.getByLabel("Скачать отчёт.pdf");
    await anna.page.waitForFunction(() => document.querySelector(".att-file a")?.href.startsWith("blob:"));
    assert.equal(await anna.page.locator(".att-file strong").textContent(), "отчёт.pdf");
    assert.equal(await anna.page.locator(".att-ext").textContent(), "pdf");
    const [download] = await Promise.all([anna.page.waitForEvent("download"), link.click()]);
    assert.equal(download.suggestedFilename(), "отчёт.pdf");
    const body = await download.createReadStream();
    let text = "";
    for await (const chunk of body) text += chunk;
    assert.equal(text, "%PDF-1.4 не совсем");
  });

  it("a file name with bidirectional and C1 controls reads as it is, its controls shown, its bytes kept", async () => {
    const { anna, boris } = await twoUsers(browser);
    // an isolate, two C1 controls and an override that would turn "gnp.exe" round into "exe.png"
    const name = "invoice\u2066\u0085\u009b\u202Egnp.exe";
    const file = await control.createFile({ user: boris.user.id, filename: name, mime: "application/octet-stream", text: "MZ" });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "file", attachment_id: file.id });
    await openChat(anna.page, boris);
    const shown = anna.page.locator(".att-file strong");
    // the characters in the order they are drawn, left to right
    const drawn = await shown.evaluate((el) => {
      const text = el.firstChild;
      const boxes = [...text.data].map((char, i) => {
        const range = document.createRange();
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        return { char, box: range.getBoundingClientRect() };
      });
      return boxes.filter(({ box }) => box.width > 0).sort((a, b) => a.box.left - b.box.left).map(({ char }) => char).join("");
    });
    assert.equal(drawn, "invoice\ufffd\ufffd\ufffd\ufffdgnp.exe");
    assert.equal(await anna.page.locator(".att-ext").textContent(), "exe");
    assert.equal(await anna.page.locator(".att-file a").getAttribute("aria-label"), "Скачать invoice\ufffd\ufffd\ufffd\ufffdgnp.exe");
    // saved under the sender's name, which the program's own saving rule makes safe
    assert.equal(await anna.page.locator(".att-file a").getAttribute("download"), name);
  });
});

describe("day labels", () => {
  const DAYS = 3;
  const PER_DAY = 14;

  /** The labels over the list's top strip, where they stick, and their edges below the list's top. */
  const labelsAtTop = (page) =>
    page.evaluate(() => {
      const top = document.querySelector(".chat .messages").getBoundingClientRect().top;
      return [...document.querySelectorAll(".chat .day-sep")]
        .map((label) => ({ text: label.textContent, box: label.getBoundingClientRect() }))
        .filter(({ box }) => box.bottom > top && box.top < top + 64)
        .map(({ text, box }) => ({ text, top: box.top - top, bottom: box.bottom - top }));
    });

  it("stick over their own day only: the next day's label pushes the stuck one away, none stays behind it", async () => {
    // no glide on opening, which would take the list back to its bottom
    const { anna, boris } = await twoUsers(browser, { annaStorage: { merovin_prefs: JSON.stringify({ animations: false }) } });
    const start = new Date();
    start.setHours(9, 0, 0, 0);
    for (let day = DAYS - 1; day >= 0; day--) {
      for (let i = 0; i < PER_DAY; i++) {
        const [from, to] = i % 2 ? [anna, boris] : [boris, anna];
        const at = new Date(start.getTime() - day * 86_400_000 + i * 600_000);
        const message = await control.createMessage({ from: from.user.id, to: to.user.id, body: `день ${day}, ${i}`, created_at: at.toISOString() });
        // each day opens with a deleted message, the row seen crowded under its stuck label
        if (i === 0) await fetch(`${SERVER}/api/messages/id/${message.id}`, { method: "DELETE", headers: { Authorization: `Bearer ${boris.token}` } });
      }
    }
    await openChat(anna.page, boris);
    await bubbles(anna.page).last().locator(".bubble-body", { hasText: "день 0, 13" }).waitFor();
    await waitAtBottom(anna.page);
    const labels = await anna.page.locator(".chat .day-sep").allTextContents();
    assert.equal(labels.length, DAYS);

    // the list scrolled so that a row, or the rows of a day after its label (sticky, so not
    // itself a measure of the scroll), start this far below the list's top
    const positions = [
      ["a row of the second day", "день 1, 6", 60, [labels[1]]],
      ["a row of the last day", "день 0, 6", 60, [labels[2]]],
      ["the last day's label, coming up to the stuck one", labels[2], 80, [labels[1], labels[2]]],
    ];
    for (const [name, text, below, expected] of positions) {
      await anna.page.evaluate(
        ([text, below]) => {
          const list = document.querySelector(".chat .messages");
          const row = [...list.querySelectorAll(".bubble-body")].find((b) => b.textContent === text);
          const label = [...list.querySelectorAll(".day-sep")].find((l) => l.textContent === text);
          const target = row ?? label.nextElementSibling;
          list.scrollTop += target.getBoundingClientRect().top - list.getBoundingClientRect().top - below;
        },
        [text, below],
      );
      const shown = await labelsAtTop(anna.page);
      assert.deepEqual(shown.map((l) => l.text), expected, `${name}: ${JSON.stringify(shown)}`);
      for (let k = 1; k < shown.length; k++) assert.ok(shown[k].top >= shown[k - 1].bottom, `${name}: labels over each other ${JSON.stringify(shown)}`);
    }
  });
});
