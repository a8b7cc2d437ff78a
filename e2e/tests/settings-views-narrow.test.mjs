// The narrow-window, safe-area and reduced-motion rules of every view, measured
// in Chromium on small fixtures of each view's markup at 760 px (narrow) and
// 761 px (wide): each row names the narrow and the wide value.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openApp, useBrowser, waitSignInScreen } from "./browser.mjs";

const browser = useBrowser();

const FIXTURE = `
  <div class="app" data-view="list"><aside class="sidebar"><div class="row"></div></aside><main class="chat"></main></div>
  <div class="chat-head"></div><button class="back-btn"></button><div class="messages"></div>
  <div class="msg-row first"><div class="bubble"></div></div><div class="msg-row grouped"></div>
  <div class="msg-actions"></div><img class="att-image"><div class="att-placeholder"></div>
  <div class="att-file"></div><div class="att-voice"></div><div class="composer"></div>
  <div class="emoji-pop"><div class="emoji-grid"><button></button><button></button><button></button><button></button><button></button><button></button><button></button><button></button></div></div>
  <button class="jump-btn"></button><div class="hero-title"></div><div class="hero-empty"></div>
  <div class="self-pip"></div><div class="call-grid" data-count="2"><div></div><div></div></div>
  <div class="call-controls"><button class="call-btn"></button></div>
  <div class="call-answer-row"><button class="call-btn"></button></div>
`;

// [view, selector, property, narrow, wide]
const RULES = [
  ["main layout", ".row", "padding", "9px", "8px 10px 8px 9px"],
  ["main layout", ".sidebar", "border-right-width", "0px", "1px"],
  ["main layout", ".app[data-view=list] .chat", "display", "none", null],
  ["conversation", ".back-btn", "display", "grid", "none"],
  ["conversation", ".bubble", "max-width", "84%", "min(600px, 72%)"],
  ["conversation", ".bubble", "padding", "9px 12px 7px", "8px 12px 6px"],
  ["conversation", ".msg-row.first", "padding-top", "16px", "10px"],
  ["conversation", ".msg-row.grouped", "padding-bottom", "4px", "2px"],
  ["conversation", ".att-image", "max-height", "250px", null],
  ["conversation", ".att-placeholder", "height", "140px", "160px"],
  ["conversation", ".emoji-grid", "grid-template-columns", 7, 8],
  ["conversation", ".messages", "padding", "4px 12px 6px", "6px 18px 10px"],
  ["conversation", ".composer", "padding", "8px 10px 12px", "8px 14px 14px"],
  ["conversation", ".chat-head", "padding", "10px 12px", "10px 14px"],
  ["conversation", ".jump-btn", "right", "14px", "20px"],
  ["conversation", ".jump-btn", "bottom", "84px", "92px"],
  ["conversation", ".msg-actions", "display", "none", null],
  ["conversation", ".hero-empty", "::before width", "360px", "560px"],
  ["calls", ".self-pip", "width", "120px", "216px"],
  ["calls", ".call-grid", "grid-template-columns", 1, 2],
  ["calls", ".call-controls .call-btn", "width", "50px", "52px"],
  ["calls", ".call-answer-row .call-btn", "width", "62px", "66px"],
  ["calls", ".call-controls", "gap", "8px", "10px"],
  ["calls", ".call-answer-row", "gap", "26px", "34px"],
];

/** Opens the client and adds the markup in a host of id "fixture", outside the React root. */
async function pageWith(markup) {
  const page = await openApp(browser);
  await waitSignInScreen(page);
  await page.evaluate((html) => {
    const host = document.createElement("div");
    host.id = "fixture";
    host.innerHTML = html;
    document.body.append(host);
  }, markup);
  return page;
}

async function measureAt(width) {
  await browser.page.setViewportSize({ width, height: 700 });
  const page = await pageWith(FIXTURE);
  return page.evaluate(
    (rules) => {
      const host = document.getElementById("fixture");
      return rules.map(([, selector, property]) => {
        const el = host.querySelector(selector);
        const [pseudo, name] = property.startsWith("::") ? property.split(" ") : [null, property];
        const value = getComputedStyle(el, pseudo).getPropertyValue(name);
        // a grid's columns count its tracks
        return name === "grid-template-columns" ? value.split(" ").length : value;
      });
    },
    RULES,
  );
}

describe("narrow and wide rules of every view", () => {
  for (const [width, column] of [
    [760, 3],
    [761, 4],
  ]) {
    it(`at ${width} px`, async () => {
      const values = await measureAt(width);
      const differing = RULES.map((rule, i) => [rule[0], rule[1], rule[2], rule[column], values[i]]).filter(
        ([, , , expected, got]) => expected !== null && expected !== got,
      );
      assert.deepEqual(differing, []);
    });
  }
});

describe("reduced motion", () => {
  it("every view's animations and transitions jump to their end", async () => {
    await browser.page.emulateMedia({ reducedMotion: "reduce" });
    const page = await pageWith(FIXTURE + '<div class="settings-pane"></div><div class="toast"></div><button class="switch"></button>');
    const durations = await page.evaluate(() =>
      [...document.querySelectorAll("#fixture *")].flatMap((el) => {
        const style = getComputedStyle(el);
        return [style.animationDuration, style.transitionDuration].filter((d) => d !== "1e-05s");
      }),
    );
    assert.deepEqual(durations, []);
  });
});
