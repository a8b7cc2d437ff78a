// The composer through the whole client, with Chromium's fake microphone:
// voice messages, picked files with their progress, the size limit, the chat
// an attachment goes to, and the emoji panel with its recent emoji.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { animationsDone } from "../chromium.mjs";
import { SERVER, control, holdSocketDown, useBrowser } from "./browser.mjs";
import { bubbles, friendRow, openChat, thirdFriend, twoUsers } from "./main-screen-helpers.mjs";
import { png } from "./png.mjs";

const browser = useBrowser({ flags: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"] });

const field = (page, friend) => page.getByLabel(`Сообщение для ${friend.user.display_name}`);
const sentMessages = async (kind) => (await control.state()).messages.filter((m) => m.kind === kind);
const waitForMessages = (kind, count = 1) =>
  control.waitFor(async () => {
    const found = await sentMessages(kind);
    return found.length >= count ? found : null;
  });

/** Holds every upload at the browser until the returned release is called. */
async function holdUploads(page) {
  let release;
  const gate = new Promise((resolve) => (release = resolve));
  await page.route("**/api/upload", async (route) => {
    await gate;
    await route.continue();
  });
  return release;
}

/** The recording timer once it reads a whole second or more. */
const PAST_FIRST_SECOND = /^(?!0:00$)\d+:\d\d$/;

const chipTexts = (page) => page.locator(".upload-chip").allTextContents();

// Large files are handed to the file input as files on disk, which Chromium
// takes by their path: a buffer is copied into the page as text, which takes
// long enough on a loaded machine to outlast the action's time-out.
const largeFiles = mkdtempSync(join(tmpdir(), "merovin-e2e-"));
after(() => rmSync(largeFiles, { recursive: true, force: true }));

/** A file of `size` bytes, each `fill`; with no fill it is sparse, nothing written. */
function fileOnDisk(name, size, fill) {
  const path = join(largeFiles, name);
  if (fill === undefined) {
    writeFileSync(path, "");
    truncateSync(path, size);
  } else {
    writeFileSync(path, Buffer.alloc(size, fill));
  }
  return path;
}

/**
 * The field's focus and caret once it has the focus and its caret at `at`, or
 * as they stand after a generous wait: a pick puts them back on the next frame.
 */
/** The page sends at most `bytesPerSecond` (Chromium's network emulation). */
async function slowUplink(page, bytesPerSecond) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false,
    latency: 0,
    downloadThroughput: -1,
    uploadThroughput: bytesPerSecond,
  });
}

async function caretOnceAt(page, field, at) {
  const element = await field.elementHandle();
  await page
    .waitForFunction(([el, at]) => document.activeElement === el && el.selectionStart === at, [element, at])
    .catch(() => {});
  return field.evaluate((el) => [document.activeElement === el, el.selectionStart]);
}

/** Anna starts an upload of plan.txt in Boris's chat, held at the browser, and opens a third chat. */
async function uploadThenSwitch() {
  const { anna, boris } = await twoUsers(browser);
  const vera = await thirdFriend(anna);
  await openChat(anna.page, boris);
  const release = await holdUploads(anna.page);
  await anna.page.locator('.composer input[type="file"]').setInputFiles([
    { name: "plan.txt", mimeType: "text/plain", buffer: Buffer.from("plan") },
  ]);
  await anna.page.locator(".upload-chip", { hasText: "plan.txt" }).waitFor();
  await openChat(anna.page, vera);
  return { anna, boris, release };
}

describe("voice messages", () => {
  it("records from the microphone and sends a voice message that the peer can play", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await anna.page.getByLabel("Записать голосовое").click();
    await anna.page.locator(".composer-inner.is-recording .rec-meter").waitFor();
    await anna.page.locator(".rec-time", { hasText: PAST_FIRST_SECOND }).waitFor();
    // the fake microphone's tone lights the meter
    await anna.page.locator(".rec-meter i.lit").first().waitFor();
    await anna.page.getByLabel("Отправить голосовое").click();

    const [voice] = await waitForMessages("voice");
    assert.equal(voice.recipient_id, boris.user.id);
    const [upload] = await control.requests({ path: "/api/upload" });
    assert.match(upload.body.file.filename, /^voice-\d+\.(webm|ogg)$/);
    assert.ok(upload.body.duration_ms >= 1000, `duration ${upload.body.duration_ms}`);
    await anna.page.locator(".composer-inner:not(.is-recording)").waitFor();

    await openChat(boris.page, anna);
    await boris.page.locator(".att-voice").waitFor();
    const seconds = await boris.page.evaluate(
      async ([server, id]) => {
        const res = await fetch(`${server}/api/files/${id}`, {
          headers: { Authorization: "Bearer " + localStorage.getItem("merovin_token") },
        });
        const audio = await new AudioContext().decodeAudioData(await res.arrayBuffer());
        return audio.duration;
      },
      [SERVER, voice.attachment.id],
    );
    assert.ok(seconds > 0.8, `decoded ${seconds} s`);
    await boris.page.getByLabel("Воспроизвести голосовое").click();
    await boris.page.getByLabel("Пауза").waitFor();
  });

  it("a recording goes to the chat where it started, also after switching chats", async () => {
    const { anna, boris } = await twoUsers(browser);
    const vera = await thirdFriend(anna);
    await openChat(anna.page, boris);
    await anna.page.getByLabel("Записать голосовое").click();
    await anna.page.locator(".rec-time", { hasText: PAST_FIRST_SECOND }).waitFor();
    // the recording controls stay in place of the text area
    await friendRow(anna.page, vera.user.id).click();
    await anna.page.locator(".chat-head", { hasText: "Вера" }).waitFor();
    await anna.page.getByLabel("Отправить голосовое").click();
    const [voice] = await waitForMessages("voice");
    assert.equal(voice.recipient_id, boris.user.id);
  });
});

describe("files", () => {
  it("uploads a picked image and a file one after another with their progress chips", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const release = await holdUploads(anna.page);
    await anna.page.locator('.composer input[type="file"]').setInputFiles([
      { name: "dot.png", mimeType: "image/png", buffer: png(40, 30) },
      { name: "notes.txt", mimeType: "text/plain", buffer: Buffer.alloc(200_000, 97) },
    ]);
    await anna.page.locator(".upload-chip", { hasText: "dot.png" }).waitFor();
    assert.deepEqual(await chipTexts(anna.page), ["dot.png0%"]);
    release();

    const [image] = await waitForMessages("image");
    const [file] = await waitForMessages("file");
    assert.equal(image.attachment.filename, "dot.png");
    assert.equal(file.attachment.filename, "notes.txt");
    assert.equal(file.attachment.size, 200_000);
    const uploads = await control.requests({ path: "/api/upload" });
    assert.deepEqual(uploads.map((r) => r.body.file.filename), ["dot.png", "notes.txt"]);
    await anna.page.locator(".upload-chip").waitFor({ state: "detached" });
    await bubbles(anna.page).filter({ has: anna.page.locator("img.att-image") }).waitFor();
    await anna.page.locator(".chat .att-file", { hasText: "notes.txt" }).waitFor();
  });

  it("reports the progress of an upload as it is sent", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    // every percentage the chip shows, recorded in the page as it changes
    await anna.page.evaluate(() => {
      window.__seen = [];
      new MutationObserver(() => {
        const text = document.querySelector(".upload-chip .tnum")?.textContent;
        if (text && window.__seen.at(-1) !== text) window.__seen.push(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    // a slow uplink, so that the upload takes a few seconds on loopback
    await slowUplink(anna.page, 2 * 1024 * 1024);
    await anna.page.locator('.composer input[type="file"]').setInputFiles(fileOnDisk("big.bin", 4 * 1024 * 1024, 1));
    await waitForMessages("file");
    const seen = await anna.page.evaluate(() => window.__seen);
    assert.equal(seen[0], "0%");
    assert.ok(seen.length >= 3, `percentages ${seen}`);
    const numbers = seen.map((s) => Number.parseInt(s, 10));
    assert.deepEqual(numbers, [...numbers].sort((a, b) => a - b));
  });

  it("cancelling an upload stops its request, so the server keeps nothing of it, and the pick's next file goes on", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    // a slow uplink, so that the first file is still on its way when it is cancelled
    await slowUplink(anna.page, 64 * 1024);
    await anna.page.locator('.composer input[type="file"]').setInputFiles([
      { name: "big.bin", mimeType: "application/octet-stream", buffer: Buffer.alloc(1024 * 1024, 1) },
      { name: "small.txt", mimeType: "text/plain", buffer: Buffer.from("small") },
    ]);
    // under way: the server has the request and the chip has moved
    await control.waitFor(async () => (await control.requests({ path: "/api/upload" })).length === 1, { timeout: 20_000 });
    await anna.page.locator(".upload-chip", { hasText: /big\.bin([1-9]\d?)%/ }).waitFor();
    await anna.page.getByLabel("Отменить загрузку").click();

    const [file] = await waitForMessages("file");
    assert.equal(file.attachment.filename, "small.txt");
    const uploads = await control.waitFor(async () => {
      const all = await control.requests({ path: "/api/upload" });
      return all.length === 2 && all.every((r) => r.body) && all;
    });
    assert.deepEqual(
      uploads.map((r) => r.body),
      [{ aborted: true }, { file: { filename: "small.txt", mime: "text/plain", size: 5 }, duration_ms: null }],
    );
    assert.deepEqual((await control.state()).files.map((f) => f.filename), ["small.txt"]);
    await anna.page.locator(".upload-chip").waitFor({ state: "detached" });
    assert.equal(await anna.page.locator(".chat .att-file").count(), 1);
  });

  it("sends an SVG as a file that both sides can download, and a picture that cannot be drawn says so", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await openChat(boris.page, anna);
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>';
    await anna.page.locator('.composer input[type="file"]').setInputFiles([
      { name: "logo.svg", mimeType: "image/svg+xml", buffer: Buffer.from(svg) },
    ]);
    const [file] = await waitForMessages("file");
    assert.equal(file.attachment.filename, "logo.svg");
    for (const page of [anna.page, boris.page]) await page.locator(".chat .att-file", { hasText: "logo.svg" }).waitFor();

    // one sent as a picture before, as the server keeps it: the failure state, no broken image
    const stored = await control.createFile({ user: boris.user.id, filename: "old.svg", mime: "image/svg+xml", text: svg });
    await control.createMessage({ from: boris.user.id, to: anna.user.id, kind: "image", attachment_id: stored.id });
    await anna.page.reload();
    await openChat(anna.page, boris);
    await anna.page.locator(".chat .att-placeholder", { hasText: "Картинка не загрузилась" }).waitFor();
    assert.equal(await anna.page.locator(".chat img.att-image").count(), 0);
  });

  it("refuses a file over 30 MiB with its name and uploads nothing", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await anna.page.locator('.composer input[type="file"]').setInputFiles(fileOnDisk("film.mkv", 30 * 1024 * 1024 + 1));
    await anna.page.getByText("«film.mkv» больше 30 МБ — этот файл сервер не примет").waitFor();
    assert.deepEqual(await control.requests({ path: "/api/upload" }), []);
  });

  it("an upload goes to the chat where it started, also after switching chats", async () => {
    const { anna, boris, release } = await uploadThenSwitch();
    release();
    const [file] = await waitForMessages("file");
    assert.equal(file.recipient_id, boris.user.id);
    // the open chat shows nothing of it
    await anna.page.locator(".upload-chip").waitFor({ state: "detached" });
    assert.equal(await anna.page.locator(".chat .att-file").count(), 0);
  });

  it("an upload that ends after a switch while the socket is down is a failed entry in its own chat, sent by its retry", async () => {
    const { anna, boris, release } = await uploadThenSwitch();
    const socket = await holdSocketDown(anna.user.id);
    await anna.page.locator(".conn.off").waitFor();
    release();
    await anna.page.getByText("Нет связи — файл не отправлен").waitFor();
    assert.equal(await anna.page.locator(".chat .att-file").count(), 0);

    await openChat(anna.page, boris);
    const failed = anna.page.locator(".msg-row:has(.bubble.failed)");
    await failed.locator(".att-file", { hasText: "plan.txt" }).waitFor();
    await socket.back();
    await failed.getByTitle("Отправить ещё раз").click();
    const [file] = await waitForMessages("file");
    assert.equal(file.recipient_id, boris.user.id);
    await anna.page.locator(".bubble.mine:not(.pending):not(.failed) .att-file", { hasText: "plan.txt" }).waitFor();
    assert.equal(await anna.page.locator(".bubble.failed").count(), 0);
  });
});

describe("paste, drop and the text area", () => {
  it("sends a file dropped anywhere on the page and a pasted screenshot", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const files = await anna.page.evaluateHandle(() => {
      const data = new DataTransfer();
      data.items.add(new File(["dropped"], "drop.txt", { type: "text/plain" }));
      return data;
    });
    await anna.page.locator(".sidebar").dispatchEvent("dragenter", { dataTransfer: files });
    await anna.page.getByText("Отпустите — отправим Борис").waitFor();
    // over the whole window, 10 px inside each edge (there is no title bar in a browser)
    const hint = anna.page.locator(".drop-hint");
    await animationsDone(hint);
    const edges = await hint.evaluate((el) => {
      const r = el.getBoundingClientRect();
      return [r.left, r.top, innerWidth - r.right, innerHeight - r.bottom];
    });
    assert.deepEqual(edges, [10, 10, 10, 10]);
    await anna.page.locator(".chat-head").dispatchEvent("drop", { dataTransfer: files });
    await anna.page.locator(".drop-hint").waitFor({ state: "detached" });
    const [file] = await waitForMessages("file");
    assert.equal(file.attachment.filename, "drop.txt");

    const pasted = await field(anna.page, boris).evaluate((el, base64) => {
      const data = new DataTransfer();
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      data.items.add(new File([bytes], "image.png", { type: "image/png" }));
      const event = new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true });
      el.dispatchEvent(event);
      return [event.defaultPrevented, el.value];
    }, png(20, 20).toString("base64"));
    assert.deepEqual(pasted, [true, ""]);
    const [image] = await waitForMessages("image");
    assert.equal(image.attachment.filename, "image.png");
  });

  it("grows the text area with its lines up to 160 px, and Shift+Enter breaks the line", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const text = field(anna.page, boris);
    const height = () => text.evaluate((el) => el.getBoundingClientRect().height);
    const one = await height();
    await text.press("a");
    await text.press("Shift+Enter");
    await text.press("b");
    assert.equal(await text.inputValue(), "a\nb");
    const two = await height();
    assert.ok(two > one, `${one} then ${two}`);
    await text.fill(Array.from({ length: 20 }, (_, i) => `line ${i}`).join("\n"));
    assert.equal(await height(), 160);
    await text.fill("");
    assert.equal(await height(), one);
  });
});

describe("emoji panel", () => {
  it("inserts at the caret and remembers recent emoji across a reload", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const text = field(anna.page, boris);
    await text.fill("ab");
    await text.evaluate((el) => el.setSelectionRange(1, 1));
    await anna.page.getByLabel("Эмодзи").click();
    await anna.page.locator(".emoji-tabs button.on[title='Смайлы']").waitFor();
    await anna.page.locator(".emoji-grid button", { hasText: "😂" }).click();
    // the next pick goes where this one put the caret back
    await caretOnceAt(anna.page, text, 1 + "😂".length);
    await anna.page.locator(".emoji-grid button", { hasText: "😮‍💨" }).click();
    assert.equal(await text.inputValue(), "a😂😮‍💨b");
    assert.deepEqual(await caretOnceAt(anna.page, text, 1 + "😂😮‍💨".length), [true, 1 + "😂😮‍💨".length]);
    await anna.page.keyboard.press("Escape");
    await anna.page.locator(".emoji-pop").waitFor({ state: "detached" });
    // the main screen left the chat open
    await text.waitFor();

    await anna.page.reload();
    await openChat(anna.page, boris);
    await anna.page.getByLabel("Эмодзи").click();
    await anna.page.locator(".emoji-tabs button.on[title='Недавние']").waitFor();
    assert.deepEqual(await anna.page.locator(".emoji-grid button").allTextContents(), ["😮‍💨", "😂"]);
    assert.deepEqual(JSON.parse(await anna.page.evaluate(() => localStorage.getItem("merovin_recent_emoji"))), [
      "😮‍💨",
      "😂",
    ]);
  });

  it("shows the emoji of the client's lists file, loaded once a session; a failed load says so and the next open loads again", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const listsFile = /\/assets\/emojiLists-[^/]*\.json$/;
    const loads = [];
    anna.page.on("request", (request) => listsFile.test(request.url()) && loads.push(request.url()));
    const button = anna.page.getByLabel("Эмодзи", { exact: true });
    const cells = anna.page.locator(".emoji-grid button");
    const closePanel = async () => {
      await anna.page.keyboard.press("Escape");
      await anna.page.locator(".emoji-pop").waitFor({ state: "detached" });
    };

    await anna.page.route(listsFile, (route) => route.abort());
    await button.click();
    await anna.page.locator(".emoji-grid .empty", { hasText: "Не удалось загрузить эмодзи" }).waitFor();
    assert.equal(await anna.page.locator(".emoji-tabs button").count(), 9);
    assert.equal(await cells.count(), 0);
    await closePanel();
    await anna.page.unroute(listsFile);

    await button.click();
    await cells.first().waitFor();
    const served = await (await fetch(loads[1])).json();
    assert.deepEqual(await cells.allTextContents(), served.smileys);
    await anna.page.locator(".emoji-tabs button[title='Символы']").click();
    assert.deepEqual(await cells.allTextContents(), served.symbols);
    await closePanel();
    await button.click();
    await cells.first().waitFor();
    assert.equal(await cells.count(), served.smileys.length);
    assert.equal(loads.length, 2, "the failed load and the one kept");
  });

  it("nothing of the chat lies over the open panel: where the jump button is, the panel takes the click", async () => {
    // without the first load's glide, which a scroll made meanwhile would not outlast
    const annaStorage = { merovin_prefs: JSON.stringify({ animations: false }) };
    const { anna, boris } = await twoUsers(browser, { annaStorage });
    for (let i = 0; i < 60; i++) await control.createMessage({ from: boris.user.id, to: anna.user.id, body: `Строка ${i}` });
    await openChat(anna.page, boris);
    await bubbles(anna.page).nth(59).waitFor();
    await anna.page.locator(".messages").evaluate((el) => (el.scrollTop = 0));
    const jump = anna.page.locator(".jump-btn");
    await jump.waitFor();
    await anna.page.getByLabel("Эмодзи").click();
    const pop = anna.page.locator(".emoji-pop");
    await pop.waitFor();
    for (const el of [jump, pop]) await animationsDone(el);
    const [j, p] = [await jump.boundingBox(), await pop.boundingBox()];
    const x = j.x + j.width / 2;
    const y = j.y + j.height / 2;
    assert.ok(x > p.x && x < p.x + p.width && y > p.y && y < p.y + p.height, "the jump button lies under the panel");
    const hit = await anna.page.evaluate(
      ([px, py]) => document.elementFromPoint(px, py)?.closest(".emoji-pop, .jump-btn")?.className,
      [x, y],
    );
    assert.equal(hit, "emoji-pop");
    await anna.page.mouse.click(x, y);
    assert.deepEqual([await jump.isVisible(), await pop.isVisible()], [true, true], "the click was the panel's");
  });
});

describe("a press on the sidebar's width handle", () => {
  // The handle takes its press for the drag (its pointerdown's default is
  // prevented, so no mousedown follows): the panel and the menu close all the same.
  for (const [view, open, shown] of [
    ["the emoji panel", (page) => page.getByLabel("Эмодзи", { exact: true }).click(), ".emoji-pop"],
    ["the context menu", (page) => page.locator(".chat .bubble-body").first().click({ button: "right" }), ".ctx-menu"],
  ]) {
    it(`closes ${view}`, async () => {
      const { anna, boris } = await twoUsers(browser);
      await control.createMessage({ from: boris.user.id, to: anna.user.id, body: "привет" });
      await openChat(anna.page, boris);
      await bubbles(anna.page).first().waitFor();
      await open(anna.page);
      await anna.page.locator(shown).waitFor();
      await anna.page.locator(".sidebar-resizer").click();
      await anna.page.locator(shown).waitFor({ state: "detached" });
    });
  }
});

describe("narrow window", () => {
  it("spreads the emoji panel over the composer's width with 7 columns, and 8 in a wide window", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const layout = async () => {
      await anna.page.getByLabel("Эмодзи").click();
      const grid = anna.page.locator(".emoji-grid");
      await grid.waitFor();
      await animationsDone(grid.locator("xpath=.."));
      const result = await grid.evaluate((el) => {
        const pop = el.parentElement.getBoundingClientRect();
        const composer = document.querySelector(".composer").getBoundingClientRect();
        return {
          columns: getComputedStyle(el).gridTemplateColumns.split(" ").length,
          width: Math.round(pop.width),
          left: Math.round(pop.left - composer.left),
          right: Math.round(composer.right - pop.right),
        };
      });
      await anna.page.getByLabel("Эмодзи").click();
      await grid.waitFor({ state: "detached" });
      return result;
    };
    const wide = await layout();
    assert.deepEqual([wide.columns, wide.width, wide.right], [8, 348, 14]);
    await anna.page.setViewportSize({ width: 700, height: 700 });
    const narrow = await layout();
    assert.deepEqual([narrow.columns, narrow.left, narrow.right], [7, 8, 8]);
  });
});
