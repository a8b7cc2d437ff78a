// Drives the chat view laid out in Chromium through its scrolling rules and
// its style rules, and prints one JSON line of what each case saw. Run by
// chat-view.chromium.test.ts inside a network namespace with only loopback.
import { launchChromium } from "../chromium.mjs";
import { serveHarness } from "./chat-view-server.mjs";

const { origin, close } = await serveHarness();
const browser = await launchChromium();
const results = {};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Run in the page after a short pause: lets it finish what a change set going
// (effects, the renders they schedule, a frame of layout), which a loaded
// machine can take longer than the pause to do.
const afterFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve))));

/** A fresh page per case; `steps` gets a function that runs code in the page against the harness. */
async function scenario(name, { reducedMotion = "no-preference", width = 1180 } = {}, steps) {
  const context = await browser.newContext({ viewport: { width, height: 780 }, reducedMotion });
  const page = await context.newPage();
  await page.goto(origin + "/");
  const inPage = (fn, arg) => page.evaluate(`(${fn})(window.ChatHarness, ${JSON.stringify(arg ?? null)})`);
  try {
    results[name] = await steps(inPage, page);
  } catch (error) {
    results[name] = { error: String(error) };
  } finally {
    await context.close();
  }
}

try {
  await scenario("firstLoadGlide", {}, async (run) => {
    const start = await run((h) => (h.open("a", 150), h.state()));
    await pause(1300);
    return { start, end: await run((h) => h.state()) };
  });

  for (const [name, options, setup] of [
    ["animationsOff", {}, (h) => h.setPref("animations", false)],
    ["reducedMotion", { reducedMotion: "reduce" }, () => {}],
  ]) {
    await scenario(name, options, async (run) => {
      await run(setup);
      return run((h) => (h.open("a", 150), h.state()));
    });
  }

  await scenario("fits", {}, (run) => run((h) => (h.open("a", 3), h.state())));

  await scenario("wheelInterrupts", {}, async (run) => {
    const start = await run((h) => (h.open("a", 150), h.state()));
    // A wheel turn that itself scrolls nothing, so only the halt moves the list,
    // sent in the page as soon as the glide has moved (a pause from here could
    // outlast the glide on a loaded machine).
    await run(
      () =>
        new Promise((resolve) => {
          const list = document.querySelector(".messages");
          const from = list.scrollTop;
          const step = () => {
            if (list.scrollTop === from) return requestAnimationFrame(step);
            list.dispatchEvent(new WheelEvent("wheel", { deltaY: 0 }));
            resolve();
          };
          requestAnimationFrame(step);
        }),
    );
    await pause(500);
    const halted = await run((h) => h.state());
    await pause(500);
    return { start, halted, later: await run((h) => h.state()) };
  });

  await scenario("readingUp", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await pause(1300);
    await run((h) => h.scrollToFromBottom(1000));
    await pause(100);
    await run(afterFrames);
    const before = await run((h) => h.state());
    await run((h) => h.append(3));
    await pause(100);
    await run(afterFrames);
    const three = await run((h) => h.state());
    await run((h) => h.append(150));
    await pause(100);
    await run(afterFrames);
    const many = await run((h) => h.state());
    await run((h) => h.append(1, "me"));
    await pause(100);
    await run(afterFrames);
    const own = await run((h) => h.state());
    return { before, three, many, own };
  });

  await scenario("slack", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await pause(1300);
    const seen = {};
    for (const distance of [200, 90, 89]) {
      await run((h, d) => h.scrollToFromBottom(d), distance);
      await pause(100);
      await run(afterFrames);
      seen[distance] = await run((h) => h.state());
    }
    return seen;
  });

  await scenario("typingAndSwitch", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await pause(1300);
    const beforeTyping = await run((h) => h.state());
    await run((h) => h.typing(true));
    await pause(800);
    const typing = await run((h) => h.state());
    await run((h) => (h.typing(false), h.scrollToFromBottom(2000)));
    await pause(100);
    await run(afterFrames);
    const switched = await run((h) => (h.open("b", 150), h.state()));
    await pause(1300);
    const settled = await run((h) => h.state());
    // back to the first chat, with another in between: it is positioned again
    const returned = await run((h) => (h.open("a", 150), h.state()));
    return { beforeTyping, typing, switched, settled, returned };
  });

  // Corners, hover actions and the soft bubble style, read from the laid-out rows.
  const looks = (h) => {
    h.setPref("animations", false);
    h.open("a", 6); // senders: peer, peer, me, peer, peer, me
    h.append(1, "me");
    const rows = [...document.querySelectorAll(".msg-row")];
    const corners = (row) => {
      const style = getComputedStyle(row.querySelector(".bubble"));
      return [style.borderTopLeftRadius, style.borderBottomLeftRadius, style.borderBottomRightRadius];
    };
    return {
      peerFirst: corners(rows[0]),
      peerGrouped: corners(rows[1]),
      ownGrouped: corners(rows[6]),
      classes: rows.map((row) => row.className),
      actions: getComputedStyle(rows[0].querySelector(".msg-actions")).opacity,
      back: getComputedStyle(document.querySelector(".back-btn")).display,
      actionsShown: getComputedStyle(rows[0].querySelector(".msg-actions")).display,
      bubbleMax: getComputedStyle(rows[0].querySelector(".bubble")).maxWidth,
    };
  };
  await scenario("looks", {}, async (run, page) => {
    const wide = await run(looks);
    await page.locator(".msg-row").first().hover();
    await pause(400);
    const hovered = await run(() => getComputedStyle(document.querySelector(".msg-row .msg-actions")).opacity);
    const soft = await run((h) => {
      h.setPref("bubbleStyle", "soft");
      const style = getComputedStyle(document.querySelectorAll(".msg-row .bubble")[6]);
      return [style.borderTopLeftRadius, style.borderBottomRightRadius];
    });
    return { wide, hovered, soft };
  });
  await scenario("narrowLooks", { width: 760 }, (run) => run(looks));
  await scenario("notNarrow", { width: 761 }, (run) => run(looks));
} finally {
  await browser.close();
  close();
}
console.log(JSON.stringify(results));
