// Accept to connected through the relay: the whole client (a click on
// "Принять звонок" until the callee's call screen is "active": devices, the
// ICE-server fetch, the answer over the realtime socket, ICE through coturn)
// side by side with two bare peer connections through the same relay in the
// same run (from the answering side taking the offer to "connected").
// Runs inside the browser tests' namespace: bash e2e/run.sh --run bench/web/call-connect.mjs
import { launchChromium } from "../../e2e/chromium.mjs";
import { APP, SERVER, control, openSignedIn } from "../../e2e/tests/browser.mjs";
import { CALL_FLAGS, connectBarePair, hangUpButton, openCall, waitPhase } from "../../e2e/tests/calls.mjs";

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 15);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

/** Clicks accept in the callee's page and times it to the "active" call screen, inside the page. */
const acceptToConnected = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const accept = document.querySelector('button[aria-label="Принять звонок"]');
        const observer = new MutationObserver(() => {
          if (!document.querySelector('.call[data-phase="active"]')) return;
          observer.disconnect();
          resolve(performance.now() - start);
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true });
        const start = performance.now();
        accept.click();
      }),
  );

const browser = await launchChromium(CALL_FLAGS);
try {
  await control.reset();
  const anna = await control.createUser({ username: "bench_anna", display_name: "Анна" });
  const boris = await control.createUser({ username: "bench_boris", display_name: "Борис" });
  await control.befriend(anna.user.id, boris.user.id);
  const pageOf = async (token) => openSignedIn(await (await browser.newContext()).newPage(), token);
  const caller = await pageOf(anna.token);
  const callee = await pageOf(boris.token);
  const bare = await (await browser.newContext()).newPage();
  await bare.goto(APP + "/");
  const ice = await fetch(SERVER + "/api/ice", { headers: { Authorization: "Bearer " + boris.token } });
  const iceServers = (await ice.json()).ice_servers;

  const client = [];
  const pair = [];
  for (let round = 0; round <= ROUNDS; round++) {
    await openCall(caller, boris, false);
    await waitPhase(callee, "ringing-in");
    const clientMs = await acceptToConnected(callee);
    await hangUpButton(caller).click();
    await waitPhase(caller, "idle");
    await waitPhase(callee, "idle");
    const bareRun = await connectBarePair(bare, iceServers);
    if (bareRun.state !== "connected") throw new Error("bare pair: " + bareRun.state);
    // the first round warms up both sides
    if (round === 0) continue;
    client.push(clientMs);
    pair.push(bareRun.ms);
  }
  const [c, b] = [median(client), median(pair)];
  console.log(
    `call accept to connected through coturn (${ROUNDS} rounds, medians): client ${c.toFixed(1)} ms, ` +
      `bare peer connections ${b.toFixed(1)} ms, ratio ${(c / b).toFixed(2)}`,
  );
} finally {
  await browser.close();
}
