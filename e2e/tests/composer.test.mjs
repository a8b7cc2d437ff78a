// The composer through the whole client, with Chromium's fake microphone:
// voice messages, picked files with their progress, the size limit, the chat
// an attachment goes to, and the emoji panel with its recent emoji.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, truncateSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import { SERVER, control, useBrowser } from "./browser.mjs";
import { bubbles, friendRow, openChat, twoUsers } from "./main-screen-helpers.mjs";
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
async function caretOnceAt(page, field, at) {
  const element = await field.elementHandle();
  await page
    .waitForFunction(([el, at]) => document.activeElement === el && el.selectionStart === at, [element, at])
    .catch(() => {});
  return field.evaluate((el) => [document.activeElement === el, el.selectionStart]);
}

/** A third friend of Anna's, for switching chats. */
async function thirdFriend(anna) {
  const vera = await control.createUser({ username: "vera", display_name: "Вера" });
  await control.befriend(anna.user.id, vera.user.id);
  await anna.page.reload();
  await friendRow(anna.page, vera.user.id).waitFor();
  return vera;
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
    const cdp = await anna.page.context().newCDPSession(anna.page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false,
      latency: 0,
      downloadThroughput: -1,
      uploadThroughput: 2 * 1024 * 1024,
    });
    await anna.page.locator('.composer input[type="file"]').setInputFiles(fileOnDisk("big.bin", 4 * 1024 * 1024, 1));
    await waitForMessages("file");
    const seen = await anna.page.evaluate(() => window.__seen);
    assert.equal(seen[0], "0%");
    assert.ok(seen.length >= 3, `percentages ${seen}`);
    const numbers = seen.map((s) => Number.parseInt(s, 10));
    assert.deepEqual(numbers, [...numbers].sort((a, b) => a - b));
  });

  it("refuses a file over 30 MiB with its name and uploads nothing", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    await anna.page.locator('.composer input[type="file"]').setInputFiles(fileOnDisk("film.mkv", 30 * 1024 * 1024 + 1));
    await anna.page.getByText("«film.mkv» больше 30 МБ — этот файл сервер не примет").waitFor();
    assert.deepEqual(await control.requests({ path: "/api/upload" }), []);
  });

  it("an upload goes to the chat where it started, also after switching chats", async () => {
    const { anna, boris } = await twoUsers(browser);
    const vera = await thirdFriend(anna);
    await openChat(anna.page, boris);
    const release = await holdUploads(anna.page);
    await anna.page.locator('.composer input[type="file"]').setInputFiles([
      { name: "plan.txt", mimeType: "text/plain", buffer: Buffer.from("plan") },
    ]);
    await anna.page.locator(".upload-chip", { hasText: "plan.txt" }).waitFor();
    await openChat(anna.page, vera);
    release();
    const [file] = await waitForMessages("file");
    assert.equal(file.recipient_id, boris.user.id);
    // the open chat shows nothing of it
    await anna.page.locator(".upload-chip").waitFor({ state: "detached" });
    assert.equal(await anna.page.locator(".chat .att-file").count(), 0);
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
});

describe("narrow window", () => {
  it("spreads the emoji panel over the composer's width with 7 columns, and 8 in a wide window", async () => {
    const { anna, boris } = await twoUsers(browser);
    await openChat(anna.page, boris);
    const layout = async () => {
      await anna.page.getByLabel("Эмодзи").click();
      const grid = anna.page.locator(".emoji-grid");
      await grid.waitFor();
      const result = await grid.evaluate(async (el) => {
        await Promise.all(el.parentElement.getAnimations().map((a) => a.finished));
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
