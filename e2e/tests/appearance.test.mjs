// The style sheet in a real engine: themes, accent and switches applied from the
// stored preferences, and the narrow-window and reduced-motion rules, measured
// on the sign-in screen and on small fixtures of the shared widgets.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { APP, openApp, useBrowser, waitSignInScreen } from "./browser.mjs";

const browser = useBrowser();

async function openWith(prefs, viewport) {
  if (viewport) await browser.page.setViewportSize(viewport);
  const page = await openApp(browser, prefs ? { merovin_prefs: JSON.stringify(prefs) } : {});
  await waitSignInScreen(page);
  return page;
}

/** Adds markup outside the React root and answers the computed styles asked for, by selector. */
function measure(page, html, wanted) {
  return page.evaluate(
    ([markup, asked]) => {
      const host = document.createElement("div");
      host.innerHTML = markup;
      document.body.append(host);
      const out = {};
      for (const [selector, props] of Object.entries(asked)) {
        const el = document.querySelector(selector);
        const style = getComputedStyle(el);
        // Layout sizes, unaffected by an entrance animation's transform.
        const box = { width: el.offsetWidth, height: el.offsetHeight };
        out[selector] = Object.fromEntries(
          props.map((p) => [p, p in box ? box[p] : style.getPropertyValue(p).trim()]),
        );
      }
      return out;
    },
    [html, wanted],
  );
}

const rootStyle = (page, ...props) =>
  page.evaluate(
    (names) => Object.fromEntries(names.map((n) => [n, getComputedStyle(document.documentElement).getPropertyValue(n).trim()])),
    props,
  );

describe("themes and accent from the stored preferences", () => {
  for (const [theme, bg, panel, text] of [
    [undefined, "rgb(9, 8, 15)", "#100e1a", "rgb(236, 235, 243)"],
    ["abyss", "rgb(0, 0, 0)", "#0a0810", "rgb(236, 235, 243)"],
    ["slate", "rgb(19, 18, 25)", "#1c1a25", "rgb(240, 239, 246)"],
    ["sepia", "rgb(9, 8, 15)", "#100e1a", "rgb(236, 235, 243)"],
  ]) {
    it(`theme ${theme ?? "(none stored)"} paints its colours`, async () => {
      const page = await openWith(theme ? { theme } : null);
      const body = await page.evaluate(() => [getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color]);
      assert.deepEqual(body, [bg, text]);
      assert.equal((await rootStyle(page, "--panel"))["--panel"], panel);
    });
  }

  for (const [accent, from, to] of [
    ["ocean", "rgb(14, 165, 233)", "rgb(79, 70, 229)"],
    ["no-such-accent", "rgb(109, 94, 252)", "rgb(177, 78, 245)"],
  ]) {
    it(`accent ${accent} colours the primary button`, async () => {
      const page = await openWith({ accent });
      const image = await page.locator(".btn-primary").evaluate((el) => getComputedStyle(el).backgroundImage);
      assert.equal(image, `linear-gradient(135deg, ${from}, ${to})`);
    });
  }

  it("font scale 1.3 grows rem sizes and leaves pixel sizes", async () => {
    const page = await openWith({ fontScale: 1.3 });
    const sizes = await measure(page, '<button class="switch"></button><button class="icon-btn"></button>', {
      html: ["font-size"],
      ".auth-head p": ["font-size"],
      ".switch": ["width", "height"],
      ".icon-btn": ["width", "height"],
    });
    assert.deepEqual(sizes, {
      html: { "font-size": "20.8px" },
      ".auth-head p": { "font-size": "18.2px" },
      ".switch": { width: 44, height: 25 },
      ".icon-btn": { width: 34, height: 34 },
    });
  });

  it("without the switches the card blurs and animates", async () => {
    const plain = await measure(await openWith(null), "", { ".auth-card": ["backdrop-filter", "animation-name"] });
    assert.deepEqual(plain[".auth-card"], { "backdrop-filter": "blur(28px) saturate(1.35)", "animation-name": "auth-in" });
  });

  it("the blur and animation switches take every backdrop filter and animation away", async () => {
    const page = await openWith({ reduceBlur: true, animations: false, compact: true });
    const off = await measure(page, '<div class="toasts"><div class="toast"></div></div>', {
      ".auth-card": ["backdrop-filter", "animation-name", "transition-duration"],
      ".toast": ["backdrop-filter", "animation-name"],
    });
    assert.deepEqual(off, {
      ".auth-card": { "backdrop-filter": "none", "animation-name": "none", "transition-duration": "0s" },
      ".toast": { "backdrop-filter": "none", "animation-name": "none" },
    });
    assert.equal((await rootStyle(page, "--row-gap"))["--row-gap"], "0px");
  });
});

describe("the first frame", () => {
  it("is the base theme's colour while the style sheets and the script are still on their way", async () => {
    const { page } = browser;
    const held = [];
    await page.route(/\/assets\/[^?]+\.(css|js)$/, (route) => void held.push(route));
    await page.goto(APP + "/", { waitUntil: "commit" });
    await page.waitForFunction(() => document.readyState !== "loading");
    assert.ok(held.length >= 1, "a style sheet or script held");
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor), "rgb(9, 8, 15)");
    for (const route of held) await route.abort();
  });
});

describe("shared widget rules", () => {
  it("a range input without --fill shows its track filled to the middle", async () => {
    const page = await openWith(null);
    const got = await measure(page, '<input type="range">', { "input[type=range]": ["background-image", "width"] });
    const input = got["input[type=range]"];
    assert.match(input["background-image"], /rgb\(109, 94, 252\) 50%, rgb\(28, 26, 39\) 50%/);
    assert.equal(input.width, 156);
  });
});

describe("narrow windows", () => {
  const fixture = '<div class="overlay"><div class="modal"></div></div><div class="toasts"><div class="toast">x</div></div>';
  const wanted = { ".modal": ["border-top-left-radius", "width"], ".toasts": ["left", "right"], ".toast": ["width"] };

  it("at 760 px the modal fills the window and the toasts span its bottom", async () => {
    const page = await openWith(null, { width: 760, height: 600 });
    const got = await measure(page, fixture, wanted);
    assert.deepEqual(got[".modal"], { "border-top-left-radius": "0px", width: 760 });
    assert.deepEqual(got[".toasts"], { left: "12px", right: "12px" });
    assert.equal(got[".toast"].width, 760 - 24);
  });

  it("at 761 px the wide rules hold", async () => {
    const page = await openWith(null, { width: 761, height: 600 });
    const got = await measure(page, fixture, wanted);
    assert.deepEqual(got[".modal"], { "border-top-left-radius": "24px", width: 700 });
    assert.equal(got[".toasts"].right, "22px");
  });
});

describe("reduced motion", () => {
  it("makes every animation and transition jump to its end, which fill modes still hold", async () => {
    await browser.page.emulateMedia({ reducedMotion: "reduce" });
    const page = await openWith(null);
    const got = await measure(page, '<div class="toasts"><div class="toast leaving"></div></div>', {
      ".toast": ["animation-duration", "animation-iteration-count", "transition-duration", "animation-fill-mode"],
    });
    assert.deepEqual(got[".toast"], {
      "animation-duration": "1e-05s",
      "animation-iteration-count": "1",
      "transition-duration": "1e-05s",
      "animation-fill-mode": "forwards",
    });
  });
});
