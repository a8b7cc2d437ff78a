// What the call tests share: Chromium's flags for calls, two signed-in friends
// whose peer connections are watched, and two bare peer connections in one
// page through given ICE servers (the relay check and the benchmark's bare side).
import { twoUsers } from "./main-screen-helpers.mjs";

/** Fake camera, microphone and screen, granted without asking; WebRTC may use
 * loopback, the only interface of the test namespace. */
export const CALL_FLAGS = [
  "--use-fake-device-for-media-stream",
  "--use-fake-ui-for-media-stream",
  "--allow-loopback-in-peer-connection",
];

/**
 * Connects two relay-only peer connections inside `page`, each with an audio
 * and a video transceiver; answers the state reached, the candidate types of
 * the selected pair and the milliseconds from the answering side taking the
 * offer to "connected".
 */
export function connectBarePair(page, iceServers, { timeoutMs = 15000 } = {}) {
  return page.evaluate(
    async ({ iceServers, timeoutMs }) => {
      const config = { iceServers, iceTransportPolicy: "relay", bundlePolicy: "max-bundle" };
      const a = new RTCPeerConnection(config);
      const b = new RTCPeerConnection(config);
      a.onicecandidate = (e) => e.candidate && b.addIceCandidate(e.candidate).catch(() => {});
      b.onicecandidate = (e) => e.candidate && a.addIceCandidate(e.candidate).catch(() => {});
      a.addTransceiver("audio");
      a.addTransceiver("video");
      const offer = await a.createOffer();
      await a.setLocalDescription(offer);
      const start = performance.now();
      await b.setRemoteDescription(offer);
      const answer = await b.createAnswer();
      await b.setLocalDescription(answer);
      await a.setRemoteDescription(answer);
      const state = await new Promise((resolve) => {
        const end = Date.now() + timeoutMs;
        const check = () => {
          if (a.connectionState === "connected" || a.connectionState === "failed" || Date.now() > end) {
            resolve(a.connectionState);
          } else setTimeout(check, 5);
        };
        check();
      });
      const ms = performance.now() - start;
      const candidateTypes = [];
      if (state === "connected") {
        const stats = [...(await a.getStats()).values()];
        const transport = stats.find((s) => s.type === "transport");
        const pair = stats.find((s) => s.id === transport?.selectedCandidatePairId);
        for (const id of [pair?.localCandidateId, pair?.remoteCandidateId]) {
          candidateTypes.push(stats.find((s) => s.id === id)?.candidateType);
        }
      }
      a.close();
      b.close();
      return { state, candidateTypes, ms };
    },
    { iceServers, timeoutMs },
  );
}

/**
 * Watches the page's peer connections (added before the client loads):
 * `window.__callStats()` sums what the newest open one received and names the
 * candidate types of its selected pair.
 */
export async function callPage(page) {
  await page.context().addInitScript(() => {
    const Native = window.RTCPeerConnection;
    if (!Native) return;
    const made = [];
    function Watched(config) {
      const pc = new Native(config);
      made.push(pc);
      return pc;
    }
    Watched.prototype = Native.prototype;
    window.RTCPeerConnection = Watched;
    window.__callStats = async () => {
      const out = { audioPackets: 0, framesDecoded: 0, frameWidth: 0, candidateTypes: [] };
      const pc = made.filter((p) => p.connectionState !== "closed").at(-1);
      if (!pc) return out;
      const stats = [...(await pc.getStats()).values()];
      for (const s of stats) {
        if (s.type !== "inbound-rtp") continue;
        if (s.kind === "audio") out.audioPackets += s.packetsReceived ?? 0;
        else {
          out.framesDecoded += s.framesDecoded ?? 0;
          out.frameWidth = Math.max(out.frameWidth, s.frameWidth ?? 0);
        }
      }
      const transport = stats.find((s) => s.type === "transport");
      const pair = stats.find((s) => s.id === transport?.selectedCandidatePairId);
      for (const id of [pair?.localCandidateId, pair?.remoteCandidateId]) {
        out.candidateTypes.push(stats.find((s) => s.id === id)?.candidateType);
      }
      return out;
    };
  });
  return page;
}

/** Anna and Boris, friends, signed in in two contexts whose peer connections are watched. */
export const twoCallers = (browser, storage = {}) =>
  twoUsers(browser, { annaStorage: storage, borisStorage: storage, prepare: callPage });

export const inboundStats = (page) => page.evaluate(() => window.__callStats());
export const selectedCandidateTypes = async (page) => (await inboundStats(page)).candidateTypes;

/** Opens the chat with `friend` from the sidebar and presses its call button. */
export async function openCall(page, friend, video) {
  await page.locator(`.sidebar [data-friend-id="${friend.user.id}"]`).click();
  await page.getByRole("button", { name: video ? "Видеозвонок" : "Позвонить", exact: true }).click();
}

/** Waits for the call screen's phase; "idle" means no call screen at all. */
export async function waitPhase(page, phase, timeout = 15_000) {
  if (phase === "idle") await page.locator(".call").waitFor({ state: "detached", timeout });
  else await page.locator(`.call[data-phase="${phase}"]`).waitFor({ timeout });
}

export const hangUpButton = (page) => page.getByRole("button", { name: "Завершить звонок" });
