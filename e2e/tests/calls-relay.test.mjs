// The relay itself: two bare peer connections in Chromium reach each other
// through coturn on loopback with the relay-only policy, using the test
// server's credentials; wrong credentials get no relay path.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { APP, SERVER, control, useBrowser } from "./browser.mjs";
import { CALL_FLAGS, connectBarePair } from "./calls.mjs";

const browser = useBrowser({ flags: CALL_FLAGS });

async function iceServersOf(username) {
  const { token } = await control.createUser({ username });
  const res = await fetch(SERVER + "/api/ice", { headers: { Authorization: "Bearer " + token } });
  return (await res.json()).ice_servers;
}

describe("relay", () => {
  it("connects two peer connections through coturn only, with the server's credentials", async () => {
    const iceServers = await iceServersOf("anna");
    await browser.page.goto(APP + "/");
    const result = await connectBarePair(browser.page, iceServers);
    assert.equal(result.state, "connected");
    assert.deepEqual(result.candidateTypes, ["relay", "relay"]);
  });

  it("gives no path with a credential the relay does not accept", async () => {
    const [entry] = await iceServersOf("boris");
    await browser.page.goto(APP + "/");
    const result = await connectBarePair(browser.page, [{ ...entry, credential: "d3Jvbmc=" }], { timeoutMs: 4000 });
    assert.notEqual(result.state, "connected");
  });
});
