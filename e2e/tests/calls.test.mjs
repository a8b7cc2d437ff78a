// Calls between two users of the whole client, in two browser contexts with
// Chromium's fake devices, through coturn only (the default relay policy).
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, extraPage, openSignedIn, useBrowser } from "./browser.mjs";
import { CALL_FLAGS, callPage, hangUpButton, inboundStats, openCall, selectedCandidateTypes, twoCallers, waitPhase } from "./calls.mjs";

const browser = useBrowser({ flags: CALL_FLAGS });

/** Anna calls Boris (who accepts unless told not to); both pages watch their peer connections. */
async function call({ video = false, accept = true, prefs = {} } = {}) {
  const users = await twoCallers(browser, { merovin_prefs: JSON.stringify(prefs) });
  const { anna, boris } = users;
  await openCall(anna.page, boris, video);
  await waitPhase(boris.page, "ringing-in");
  if (accept) {
    await boris.page.getByRole("button", { name: "Принять звонок" }).click();
    await waitPhase(anna.page, "active");
    await waitPhase(boris.page, "active");
  }
  return users;
}

const toastText = (page) => page.locator(".toasts .toast[data-kind=error] .toast-text").textContent();

describe("calls through the relay", () => {
  it("audio call: connected through coturn only, sound both ways, the timer runs", async () => {
    const { anna, boris } = await call();
    for (const page of [anna.page, boris.page]) {
      assert.deepEqual(await selectedCandidateTypes(page), ["relay", "relay"]);
      await page.waitForFunction(async () => (await window.__callStats()).audioPackets > 20);
      await page.locator(".call-timer").waitFor();
      // loopback through the relay: no loss, a short round trip
      await page.locator('.net-meter[data-q="good"]').waitFor();
    }
    assert.equal(await anna.page.locator('.call-grid[data-count="2"] .tile').count(), 2);
  });

  it("video call: frames of each camera are decoded at the other side", async () => {
    const { anna, boris } = await call({ video: true, prefs: { startWithVideo: true } });
    for (const page of [anna.page, boris.page]) {
      await page.waitForFunction(async () => (await window.__callStats()).framesDecoded > 10);
      await page.locator('.call-grid[data-count="1"] video').waitFor();
      await page.locator(".self-pip video.mirror").waitFor();
    }
    const annaStats = await inboundStats(anna.page);
    assert.ok(annaStats.frameWidth > 0, "the callee's camera reaches the caller");
    // the peer's sound plays once: every video is muted, one audio element carries it
    const media = await anna.page.evaluate(() => ({
      videosMuted: [...document.querySelectorAll(".call video")].map((v) => v.muted),
      audio: [...document.querySelectorAll(".call audio")].map((a) => a.srcObject?.getAudioTracks().length),
    }));
    assert.deepEqual(media, { videosMuted: [true, true], audio: [1] });
  });

  it("narrow window: the corner picture and the call buttons shrink at 760 px, not at 761", async () => {
    const { anna } = await call({ video: true, prefs: { startWithVideo: true } });
    const look = () =>
      anna.page.evaluate(() => ({
        pip: getComputedStyle(document.querySelector(".self-pip")).width,
        button: getComputedStyle(document.querySelector(".call-btn")).width,
      }));
    await anna.page.setViewportSize({ width: 761, height: 700 });
    assert.deepEqual(await look(), { pip: "216px", button: "52px" });
    await anna.page.setViewportSize({ width: 760, height: 700 });
    assert.deepEqual(await look(), { pip: "120px", button: "50px" });
  });

  it("reject: the caller is told and both are back to idle", async () => {
    const { anna, boris } = await call({ accept: false });
    await boris.page.getByRole("button", { name: "Отклонить звонок" }).click();
    await waitPhase(anna.page, "idle");
    assert.equal(await toastText(anna.page), "Звонок отклонён");
    assert.equal(await boris.page.locator(".call, .toasts .toast[data-kind=error]").count(), 0);
  });

  it("busy: a third user's call is refused while the call goes on", async () => {
    const { anna, boris } = await call();
    const carol = await control.createUser({ username: "carol", display_name: "Кэрол" });
    await control.befriend(carol.user.id, boris.user.id);
    const carolPage = await openSignedIn(await callPage(await extraPage(browser)), carol.token);
    await openCall(carolPage, boris, false);
    await waitPhase(carolPage, "idle");
    assert.equal(await toastText(carolPage), "Звонок отклонён");
    for (const page of [anna.page, boris.page]) assert.equal(await page.locator(".call").getAttribute("data-phase"), "active");
  });

  it("a callee signed in twice: both pages ring; declined in one after the other answered, the call stays up", async () => {
    const { anna, boris } = await twoCallers(browser);
    const second = await openSignedIn(await callPage(await extraPage(browser)), await control.token(boris.user.id));
    await control.waitForSockets(boris.user.id, 2);
    await openCall(anna.page, boris, false);
    await waitPhase(boris.page, "ringing-in");
    await waitPhase(second, "ringing-in");
    await boris.page.getByRole("button", { name: "Принять звонок" }).click();
    await waitPhase(anna.page, "active");
    await waitPhase(boris.page, "active");

    await second.getByRole("button", { name: "Отклонить звонок" }).click();
    await waitPhase(second, "idle");
    await control.waitFor(async () => (await control.socketLog({ user: anna.user.id, direction: "out", type: "call_reject" })).length);
    const before = (await inboundStats(anna.page)).audioPackets;
    await anna.page.waitForFunction(async (n) => (await window.__callStats()).audioPackets > n + 20, before);
    for (const page of [anna.page, boris.page]) assert.equal(await page.locator(".call").getAttribute("data-phase"), "active");
    assert.equal(await anna.page.locator(".toasts .toast[data-kind=error]").count(), 0);
  });

  it("against a server that leaves out the sender: the call connects and both ends hear the hang-up", async () => {
    await control.omitCallSenders();
    const { anna, boris } = await call();
    await anna.page.waitForFunction(async () => (await window.__callStats()).audioPackets > 20);
    await hangUpButton(boris.page).click();
    for (const page of [anna.page, boris.page]) await waitPhase(page, "idle");
    const relayed = await control.socketLog({ user: anna.user.id, direction: "out", type: "call_answer" });
    assert.equal(relayed.length, 1);
    assert.equal("from" in relayed[0].message, false);
  });

  it("an ICE answer without its list of servers fails the call with its text", async () => {
    await control.fail("/api/ice", { status: 200, body: "{}", contentType: "application/json" });
    const { anna, boris } = await twoCallers(browser);
    await openCall(anna.page, boris, false);
    await waitPhase(anna.page, "idle", 3000);
    assert.equal(await toastText(anna.page), "Сервер не выдал настройки соединения для звонка");
  });

  for (const side of ["anna", "boris"]) {
    it(`end from ${side === "anna" ? "the caller" : "the callee"}: both back to idle without an error`, async () => {
      const users = await call();
      await hangUpButton(users[side].page).click();
      for (const { page } of Object.values(users)) {
        await waitPhase(page, "idle");
        assert.equal(await page.locator(".toasts .toast[data-kind=error]").count(), 0);
      }
    });
  }

  for (const [from, to] of [["anna", "boris"], ["boris", "anna"]]) {
    it(`camera switch by the ${from === "anna" ? "caller" : "callee"}: a voice call's camera starts and reaches the peer`, async () => {
      const users = await call();
      await users[from].page.getByRole("button", { name: "Камера" }).click();
      await users[to].page.locator('.call-grid[data-count="1"] video').waitFor();
      await users[to].page.waitForFunction(async () => (await window.__callStats()).framesDecoded > 10);
      await users[from].page.locator(".self-pip .pip-label", { hasText: "Вы" }).waitFor();
    });
  }

  it("screen share on and off: the peer sees the screen; the track's ended event stops it", async () => {
    const { anna, boris } = await call();
    await anna.page.getByRole("button", { name: "Демонстрация экрана" }).click();
    await anna.page.locator(".tile-flag", { hasText: "Вы показываете экран" }).waitFor();
    await boris.page.locator(".tile-flag", { hasText: "Экран собеседника" }).waitFor();
    await boris.page.waitForFunction(async () => (await window.__callStats()).framesDecoded > 5);
    // The system's own "stop sharing" control: the track ends.
    await anna.page.evaluate(() => {
      const track = document.querySelector(".call-grid video").srcObject.getVideoTracks()[0];
      track.stop();
      track.dispatchEvent(new Event("ended"));
    });
    await anna.page.locator('.call-grid[data-count="2"]').waitFor();
    await boris.page.locator('.call-grid[data-count="2"]').waitFor();
    assert.equal(await anna.page.getByRole("button", { name: "Демонстрация экрана" }).textContent(), "Показать экран");
  });

  it("mute is shown at the peer", async () => {
    const { anna, boris } = await call();
    await anna.page.getByRole("button", { name: "Выключить микрофон" }).click();
    await boris.page.locator(".tile").first().locator(".tile-label", { hasText: "Микрофон выключен" }).waitFor();
    await anna.page.getByRole("button", { name: "Включить микрофон" }).click();
    await boris.page.locator(".tile").first().locator(".tile-label", { hasText: "Разговор" }).waitFor();
  });

  it("the peer closing its page ends the call", async () => {
    const { anna, boris } = await call();
    const closed = Date.now();
    await boris.page.close({ runBeforeUnload: true });
    await waitPhase(anna.page, "idle", 10_000);
    assert.ok(Date.now() - closed < 10_000);
  });

  it("a relay missing from the ICE answer fails the call at once, before any offer", async () => {
    await control.setIceServers([{ urls: "stun:127.0.0.1:47813" }]);
    const { anna, boris } = await twoCallers(browser);
    await openCall(anna.page, boris, false);
    await waitPhase(anna.page, "idle", 3000);
    assert.equal(await toastText(anna.page), "Сервер не выдал ретранслятор (TURN) для звонка");
    assert.deepEqual(await control.socketLog({ user: anna.user.id, direction: "in", type: "call_offer" }), []);
    await anna.page.locator(".toasts .toast").click();
    await anna.page.locator(".toasts .toast").waitFor({ state: "detached" });
  });
});
