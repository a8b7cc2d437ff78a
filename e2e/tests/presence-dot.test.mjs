// The presence dot's ring takes the colour of the surface the avatar sits on,
// measured with the built style sheet: fixtures carry the class names of the
// views that hold avatars (their own markup comes with those views).
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openApp, useBrowser, waitSignInScreen } from "./browser.mjs";

const browser = useBrowser();

const avatar = '<span class="avatar-wrap" style="width:40px;height:40px"><span class="presence-dot on" style="width:11px;height:11px;border-width:2px"></span></span>';

/** The dot's ring colour inside markup made of `outer` wrapped around the avatar, and a token's colour. */
function ringAndToken(page, outer, token) {
  return page.evaluate(
    ([markup, name]) => {
      const host = document.createElement("div");
      host.innerHTML = markup;
      document.body.append(host);
      const ring = getComputedStyle(host.querySelector(".presence-dot")).borderTopColor;
      const probe = document.createElement("span");
      probe.style.color = name.startsWith("#") ? name : `var(${name})`;
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      host.remove();
      probe.remove();
      return [ring, colour];
    },
    [outer.replace("AVATAR", avatar), token],
  );
}

describe("presence dot ring", () => {
  for (const [where, markup, token] of [
    ["the chat head", '<main class="chat"><header class="chat-head">AVATAR</header></main>', "--bg"],
    ["beside a message", '<div class="msg-row">AVATAR</div>', "--bg"],
    ["the empty chat", '<div class="chat-empty">AVATAR</div>', "--bg"],
    ["the settings", '<div class="modal"><div class="settings"><div>AVATAR</div></div></div>', "--panel-2"],
    ["a dialog", '<div class="overlay"><div class="modal">AVATAR</div></div>', "--panel-2"],
    ["the call screen", '<div class="call" data-phase="in-call"><div class="tile">AVATAR</div></div>', "#12101c"],
    ["any other surface", '<aside class="sidebar">AVATAR</aside>', "--panel"],
  ]) {
    it(`follows ${where}`, async () => {
      const page = await openApp(browser);
      await waitSignInScreen(page);
      const [ring, surface] = await ringAndToken(page, markup, token);
      assert.equal(ring, surface);
    });
  }

  it("differs between surfaces whose colours differ", async () => {
    const page = await openApp(browser);
    await waitSignInScreen(page);
    const [head] = await ringAndToken(page, '<header class="chat-head">AVATAR</header>', "--bg");
    const [settings] = await ringAndToken(page, '<div class="settings">AVATAR</div>', "--panel-2");
    assert.notEqual(head, settings);
  });
});
