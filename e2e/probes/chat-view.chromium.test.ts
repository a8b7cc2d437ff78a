// @vitest-environment node
// The chat view's scrolling and looks in a real Chromium, where the list is laid out
// (jsdom lays nothing out). Runs in a network namespace with only loopback.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, test } from "vitest";
import { probesRunnable, runProbe } from "./run-probe.mjs";

const PROBE = join(dirname(fileURLToPath(import.meta.url)), "chat-view.probe.mjs");

// Each case's own shape; the probe prints them as JSON.
type Results = Record<string, any>;

// Generous: the probe's own waits answer what they saw long before, and a loaded
// machine can give the page a frame only every second or so.
const probe = () => runProbe<Results>(PROBE, "chat view probe", 300_000);

describe.skipIf(!probesRunnable)("chat view laid out in Chromium", () => {
  let r: Results;
  beforeAll(async () => {
    r = await probe();
    for (const [name, result] of Object.entries(r)) if (result.error) throw new Error(`${name}: ${result.error}`);
  }, 310_000);

  test("a long history opens 0.85 of the view above its bottom and glides down within the time-out", () => {
    const { start, end } = r.firstLoadGlide;
    expect(start.scrollHeight).toBeGreaterThan(start.clientHeight * 4);
    expect(start.fromBottom).toBeCloseTo(0.85 * start.clientHeight, -1);
    expect(end.fromBottom).toBeLessThan(1);
    expect(end.jump).toBeNull();
    // with no scrollend, the time-out on the page's clock ends it on the bottom: a scroll before it is not the
    // reader's, one after it is
    const { arrived, during, ended, over } = r.glideTimeOut;
    expect(arrived.fromBottom).toBeLessThan(1);
    expect([Math.round(during.fromBottom), during.jump]).toEqual([1000, null]);
    expect([ended.fromBottom < 1, ended.jump]).toEqual([true, null]);
    expect([Math.round(over.fromBottom), over.jump]).toEqual([1001, "Вниз"]);
  });

  test.each(["animationsOff", "reducedMotion", "fits"])("%s: lands on the bottom at once", (name) => {
    expect(r[name].fromBottom).toBeLessThan(1);
    expect(r[name].jump).toBeNull();
  });

  test("a wheel turn during the glide stops the list short of the bottom, and it stays there", () => {
    const { start, halted, later } = r.wheelInterrupts;
    expect(halted.fromBottom).toBeGreaterThan(50);
    expect(halted.fromBottom).toBeLessThan(start.fromBottom);
    expect(later.scrollTop).toBe(halted.scrollTop);
    // stopped out of the bottom's reach, the list no longer follows it
    expect(halted.jump).toBe(halted.fromBottom < 90 ? null : "Вниз");
  });

  test("arrivals while reading further up leave the list where it is and count; an own message brings it down", () => {
    const { before, three, many, own } = r.readingUp;
    expect(before.jump).toBe("Вниз");
    expect([three.scrollTop, three.jump]).toEqual([before.scrollTop, "3 новых"]);
    expect([many.scrollTop, many.jump]).toEqual([before.scrollTop, "99+ новых"]);
    expect(own.fromBottom).toBeLessThan(1);
    expect(own.jump).toBeNull();
  });

  test("the jump button shows from 90 px above the bottom and hides within 89", () => {
    expect(r.slack[200].jump).toBe("Вниз");
    expect(r.slack[90].jump).toBe("Вниз");
    expect(r.slack[89].jump).toBeNull();
  });

  test("the typing row is brought into view; another chat, and the first one again, open with their own glide", () => {
    const { beforeTyping, typing, switched, settled, returned } = r.typingAndSwitch;
    expect(returned.fromBottom).toBeCloseTo(0.85 * returned.clientHeight, -1);
    expect(typing.scrollHeight).toBeGreaterThan(beforeTyping.scrollHeight);
    expect(typing.fromBottom).toBeLessThan(1);
    expect(switched.fromBottom).toBeCloseTo(0.85 * switched.clientHeight, -1);
    expect(settled.fromBottom).toBeLessThan(1);
    expect(settled.jump).toBeNull();
  });

  test("bubble corners: the small one on the sender's side, 10 px when grouped; soft style rounds only the large ones; the actions show on hover", () => {
    const { wide, hovered, soft } = r.looks;
    expect(wide.classes[6]).toBe("msg-row mine grouped fresh");
    expect(wide.peerFirst).toEqual(["18px", "6px", "18px"]);
    expect(wide.peerGrouped).toEqual(["18px", "10px", "18px"]);
    expect(wide.ownGrouped).toEqual(["18px", "18px", "10px"]);
    expect(soft).toEqual(["11px", "10px"]);
    // the bar's icons are drawn once the pointer is over the row
    expect([wide.actions, wide.actionIcons, hovered]).toEqual(["0", 0, ["1", 1]]);
  });

  test("the welcome hero's glow shows after its entrance, and with the animations off", () => {
    expect([r.heroGlow, r.heroGlowNoAnimations]).toEqual([{ glow: true }, { glow: true }]);
  });

  test("GIF and video placeholders keep to the narrow window's media width (min(62vw, 230px)) before they load", () => {
    // 400 px wide: 62vw is 248, so 230; the video's height is its box's (340 × 191), the GIF's its own (320 × 200)
    expect(r.narrowPlaceholders).toEqual([
      ["gif", 230, 200],
      ["video", 230, 191],
    ]);
  });

  test("at 760 px the narrow rules apply (back button, no hover actions, wider bubbles); at 761 px they do not", () => {
    expect([r.narrowLooks.back, r.narrowLooks.actionsShown, r.narrowLooks.bubbleMax]).toEqual(["grid", "none", "84%"]);
    expect([r.notNarrow.back, r.notNarrow.actionsShown, r.notNarrow.bubbleMax]).toEqual(["none", "flex", "min(600px, 72%)"]);
  });
});
