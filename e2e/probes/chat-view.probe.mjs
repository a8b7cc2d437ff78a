// Drives the chat view laid out in Chromium through its scrolling rules and
// its style rules, and prints one JSON line of what each case saw. Run by
// chat-view.chromium.test.ts inside a network namespace with only loopback.
import { animationsDone, launchChromium } from "../chromium.mjs";
import { serveHarness } from "./chat-view-server.mjs";

const { origin, close } = await serveHarness();
const browser = await launchChromium();
const results = {};
// The glide's time-out, as the view has it.
const GLIDE_TIME_OUT_MS = 900;

/**
 * A fresh page per case; `steps` gets a function that runs code in the page
 * against the harness. With `heldClock` the page's clock stands still (its timers,
 * frames and time) until the case moves it on with `page.clock.runFor`, so the
 * view's timers run at the page times the case chooses however late the frames
 * of a loaded machine come; the harness waits on the real frames.
 */
async function scenario(name, { reducedMotion = "no-preference", width = 1180, heldClock = false } = {}, steps) {
  const context = await browser.newContext({ viewport: { width, height: 780 }, reducedMotion });
  const page = await context.newPage();
  await page.goto(origin + "/");
  if (heldClock) {
    await page.clock.install();
    await page.clock.pauseAt(Date.now() + 1000);
  }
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
    return { start, end: await run((h) => h.settled(h.glideOver)) };
  });

  // In a web view that sends no scrollend only the time-out ends the glide: on
  // the page's clock, a scroll while it lasts is not the reader's, the time-out
  // lands the list on its bottom wherever the glide had got to, and a scroll
  // after it is the reader's.
  await scenario("glideTimeOut", { heldClock: true }, async (run, page) => {
    await run(() => window.addEventListener("scrollend", (event) => event.stopImmediatePropagation(), true));
    await run((h) => h.open("a", 150));
    await run((h) => h.frames(2)); // the jump to the start is drawn first
    await page.clock.runFor(16); // the next frame of the page's clock sets the glide going
    const arrived = await run((h) => h.settled((s) => s.fromBottom < 1));
    await run((h) => h.scrollToFromBottom(1000));
    const during = await run((h) => h.settled());
    await page.clock.runFor(GLIDE_TIME_OUT_MS - 16);
    const ended = await run((h) => h.settled((s) => s.fromBottom < 1));
    await run((h) => h.scrollToFromBottom(1001));
    const over = await run((h) => h.settled((s) => s.jump !== null));
    return { arrived, during, ended, over };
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

  // The page's clock is held, so the glide's time-out cannot end it before the
  // wheel turn however late the frames come. A glide that no frame caught on its
  // way (a loaded machine may draw most of it between two) is let end and
  // another chat opened, up to a bound that only a glide never caught reaches.
  await scenario("wheelInterrupts", { heldClock: true }, async (run, page) => {
    for (let attempt = 1; attempt <= 40; attempt++) {
      const start = await run((h, chat) => (h.open(chat, 150), h.state()), "a" + attempt);
      await run((h) => h.frames(2)); // the jump to the start is drawn first
      await page.clock.runFor(16); // the next frame of the page's clock sets the glide going
      // A wheel turn that itself scrolls nothing, so only the halt moves the
      // list, sent on the first frame that shows the glide under way.
      const caught = await run(async (h, from) => {
        if (!(await h.frameWhen(() => h.state().fromBottom !== from))) return "never moved";
        if (h.state().fromBottom < 100) return "too late";
        document.querySelector(".messages").dispatchEvent(new WheelEvent("wheel", { deltaY: 0 }));
        return "caught";
      }, start.fromBottom);
      if (caught === "never moved") throw new Error("the glide never set off");
      if (caught === "too late") {
        await run((h) => h.settled());
        continue;
      }
      const halted = await run((h) => h.settled());
      await page.clock.runFor(2 * GLIDE_TIME_OUT_MS);
      return { start, halted, later: await run((h) => h.settled()) };
    }
    throw new Error("no frame caught the glide on its way in 40 openings");
  });

  // Each reading waits for the jump button's label to change, as the step before it should make it.
  await scenario("readingUp", {}, async (run) => {
    const relabelled = (from) => run((h, label) => h.settled((s) => s.jump !== label), from);
    await run((h) => h.open("a", 150));
    await run((h) => h.settled(h.glideOver));
    await run((h) => h.scrollToFromBottom(1000));
    const before = await relabelled(null);
    await run((h) => h.append(3));
    const three = await relabelled(before.jump);
    await run((h) => h.append(150));
    const many = await relabelled(three.jump);
    await run((h) => h.append(1, "me"));
    const own = await relabelled(many.jump);
    return { before, three, many, own };
  });

  await scenario("slack", {}, async (run) => {
    await run((h) => h.open("a", 150));
    await run((h) => h.settled(h.glideOver));
    const seen = {};
    for (const distance of [200, 90, 89]) {
      await run((h, d) => h.scrollToFromBottom(d), distance);
      seen[distance] = await run((h) => h.settled());
    }
    return seen;
  });

  await scenario("typingAndSwitch", {}, async (run) => {
    await run((h) => h.open("a", 150));
    const beforeTyping = await run((h) => h.settled(h.glideOver));
    await run((h) => h.typing(true));
    // the typing row is in and the list has come down to it
    const typing = await run(
      (h, height) => h.settled((s) => s.scrollHeight > height && s.fromBottom < 1),
      beforeTyping.scrollHeight,
    );
    await run((h) => (h.typing(false), h.scrollToFromBottom(2000)));
    await run((h) => h.settled());
    const switched = await run((h) => (h.open("b", 150), h.state()));
    const settled = await run((h) => h.settled(h.glideOver));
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
      actionIcons: rows[0].querySelectorAll(".msg-actions svg").length,
      back: getComputedStyle(document.querySelector(".back-btn")).display,
      actionsShown: getComputedStyle(rows[0].querySelector(".msg-actions")).display,
      bubbleMax: getComputedStyle(rows[0].querySelector(".bubble")).maxWidth,
    };
  };
  await scenario("looks", {}, async (run, page) => {
    const wide = await run(looks);
    await page.locator(".msg-row").first().hover();
    // read once the row has the pointer and the actions' fade has run
    await run((h) => h.frameWhen(() => document.querySelector(".msg-row .msg-actions").matches(".msg-row:hover .msg-actions")));
    await animationsDone(page.locator(".msg-row .msg-actions").first());
    const hovered = await run(() => {
      const bar = document.querySelector(".msg-row .msg-actions");
      return [getComputedStyle(bar).opacity, bar.querySelectorAll("svg").length];
    });
    const soft = await run((h) => {
      h.setPref("bubbleStyle", "soft");
      const style = getComputedStyle(document.querySelectorAll(".msg-row .bubble")[6]);
      return [style.borderTopLeftRadius, style.borderBottomRightRadius];
    });
    return { wide, hovered, soft };
  });
  // The welcome hero's glow shows when the page draws differently without it,
  // once its entrance is over, and at once with the animations off.
  for (const [name, animations] of [
    ["heroGlow", true],
    ["heroGlowNoAnimations", false],
  ]) {
    await scenario(name, {}, async (run, page) => {
      await run((h, on) => (h.setPref("animations", on), h.close()), animations);
      await animationsDone(page.locator(":root"), { subtree: true });
      const box = await page.locator(".hero-empty").boundingBox();
      const clip = { x: box.x - 60, y: box.y - 40, width: box.width + 120, height: box.height + 80 };
      const withGlow = await page.screenshot({ clip });
      await page.addStyleTag({ content: ".hero-empty::before { display: none !important; }" });
      const without = await page.screenshot({ clip });
      return { glow: !withGlow.equals(without) };
    });
  }

  // Media placeholders keep to the narrow window's bubble: as wide as the media that replace them may be.
  await scenario("narrowPlaceholders", { width: 400 }, (run) =>
    run((h) =>
      ["gif", "video"].map((kind) => {
        h.open(kind, 1, kind);
        const r = document.querySelector(".att-placeholder").getBoundingClientRect();
        return [kind, Math.round(r.width), Math.round(r.height)];
      }),
    ),
  );

  await scenario("narrowLooks", { width: 760 }, (run) => run(looks));
  await scenario("notNarrow", { width: 761 }, (run) => run(looks));
} finally {
  await browser.close();
  close();
}
console.log(JSON.stringify(results));
