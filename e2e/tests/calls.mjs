// What the call tests share: Chromium's flags for calls, and two bare peer
// connections in one page through given ICE servers (the relay check and the
// benchmark's bare side).

/** Fake camera, microphone and screen, granted without asking; WebRTC may use
 * loopback, the only interface of the test namespace. */
export const CALL_FLAGS = [
  "--use-fake-device-for-media-stream",
  "--use-fake-ui-for-media-stream",
  "--allow-loopback-in-peer-connection",
];

/**
 * Connects two relay-only peer connections inside `page`; answers the state
 * reached, the candidate types of the selected pair and the milliseconds from
 * the answer being applied to "connected".
 */
export function connectBarePair(page, iceServers, { timeoutMs = 15000 } = {}) {
  return page.evaluate(
    async ({ iceServers, timeoutMs }) => {
      const config = { iceServers, iceTransportPolicy: "relay", bundlePolicy: "max-bundle" };
      const a = new RTCPeerConnection(config);
      const b = new RTCPeerConnection(config);
      a.onicecandidate = (e) => e.candidate && b.addIceCandidate(e.candidate).catch(() => {});
      b.onicecandidate = (e) => e.candidate && a.addIceCandidate(e.candidate).catch(() => {});
      a.createDataChannel("probe");
      const offer = await a.createOffer();
      await a.setLocalDescription(offer);
      await b.setRemoteDescription(offer);
      const answer = await b.createAnswer();
      await b.setLocalDescription(answer);
      const start = performance.now();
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
