// Starts the test server: node e2e/server/main.mjs --port P (0 picks a free port).
// Prints "listening on http://127.0.0.1:P" once it accepts connections.
import { parseArgs } from "node:util";
import { startServer } from "./server.mjs";

const { values } = parseArgs({ options: { port: { type: "string", default: "0" } } });
const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("--port: a number from 0 to 65535");
  process.exit(2);
}

const server = await startServer({ port });
console.log(`listening on ${server.url}`);

for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => {
    server.close().then(() => process.exit(0));
  });
}
