// Starts the test server: node test-server/main.mjs --port P (0 picks a free port).
// Prints "listening on http://127.0.0.1:P" once it accepts connections.
import { parseArgs } from "node:util";
import { startServer } from "./server.mjs";

// --turn-url (repeatable) names the relay; its shared secret comes from the
// environment (TURN_SECRET), which keeps it off the process list.
const { values } = parseArgs({
  options: { port: { type: "string", default: "0" }, "turn-url": { type: "string", multiple: true, default: [] } },
});
const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("--port: a number from 0 to 65535");
  process.exit(2);
}

const turnUrls = values["turn-url"];
if (turnUrls.length > 0 && !process.env.TURN_SECRET) {
  console.error("--turn-url: TURN_SECRET must hold the relay's shared secret");
  process.exit(2);
}
const turn = turnUrls.length > 0 ? { secret: process.env.TURN_SECRET, urls: turnUrls } : null;
const server = await startServer({ port, turn });
console.log(`listening on ${server.url}`);

for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    server.close().then(() => process.exit(0));
  });
}
