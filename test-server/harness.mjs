// Test helpers: the test server as a child process, a REST caller and a
// realtime client that waits for given message types.
import { spawn } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import WebSocket from "ws";

// A path string, not a URL object: under jsdom the global URL is not Node's.
const MAIN = join(dirname(fileURLToPath(import.meta.url)), "main.mjs");

/** Starts `main.mjs --port 0` (plus `args`); answers { url, stop }. stop() kills it and waits for its end. */
export function spawnServer({ args = [], env = {} } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [MAIN, "--port", "0", ...args], {
      stdio: ["ignore", "pipe", "inherit"],
      env: { ...process.env, ...env },
    });
    let output = "";
    const ended = new Promise((done) => child.once("exit", done));
    const stop = async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await ended;
    };
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /^listening on (http:\/\/127\.0\.0\.1:\d+)$/m.exec(output);
      if (match) resolve({ url: match[1], output: () => output, stop });
    });
    child.once("exit", (code) => reject(new Error(`test server ended (${code}) before listening: ${output}`)));
  });
}

export function restClient(baseUrl) {
  return async function rest(method, path, { token, body, headers = {} } = {}) {
    const res = await fetch(baseUrl + path, {
      method,
      headers: {
        ...(body === undefined ? {} : { "Content-Type": "application/json" }),
        ...(token ? { Authorization: "Bearer " + token } : {}),
        ...headers,
      },
      body: body === undefined ? undefined : typeof body === "string" ? body : JSON.stringify(body),
    });
    const text = await res.text();
    let json = null;
    try {
      json = text ? JSON.parse(text) : null;
    } catch {
      // not JSON: left as text
    }
    return { status: res.status, headers: res.headers, text, json };
  };
}

/** A realtime connection that buffers what arrives; next(type) takes the next one of that type. */
export function openSocket(baseUrl, token) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(baseUrl.replace(/^http/, "ws") + "/ws?token=" + encodeURIComponent(token));
    const inbox = [];
    const waiting = [];
    ws.on("message", (data) => {
      const message = JSON.parse(data.toString());
      const index = waiting.findIndex((w) => w.type === message.type);
      if (index >= 0) waiting.splice(index, 1)[0].resolve(message);
      else inbox.push(message);
    });
    ws.once("unexpected-response", (_req, res) => reject(Object.assign(new Error("refused"), { status: res.statusCode })));
    ws.once("error", reject);
    ws.once("open", () =>
      resolve({
        ws,
        send: (message) => ws.send(JSON.stringify(message)),
        next(type, timeout = 3000) {
          const index = inbox.findIndex((m) => m.type === type);
          if (index >= 0) return Promise.resolve(inbox.splice(index, 1)[0]);
          return new Promise((res, rej) => {
            const entry = { type, resolve: res };
            waiting.push(entry);
            setTimeout(() => {
              const at = waiting.indexOf(entry);
              if (at >= 0) {
                waiting.splice(at, 1);
                rej(new Error(`no "${type}" message within ${timeout} ms`));
              }
            }, timeout).unref();
          });
        },
        /** Types received and not yet taken. */
        pending: () => inbox.map((m) => m.type),
        close: () =>
          new Promise((done) => {
            if (ws.readyState === WebSocket.CLOSED) return done();
            ws.once("close", done);
            ws.close();
          }),
      }),
    );
  });
}
