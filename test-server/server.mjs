// The in-memory messenger test server: REST under /api/, the realtime socket at
// /ws?token=, and the test-only control interface under /__control/.
import { createServer } from "node:http";
import { WebSocketServer } from "ws";
import { Control, CONTROL_PREFIX } from "./control.mjs";
import { CORS_HEADERS, bearerToken, readJson, send, sendError } from "./http.mjs";
import { Hub } from "./realtime.mjs";
import { NO_CONTENT, ROUTES } from "./routes.mjs";
import { HttpError, Store } from "./store.mjs";
import { describeUpload } from "./upload.mjs";

function answerFault(res, fault) {
  if (fault.body !== undefined) send(res, fault.status, String(fault.body), fault.contentType ?? "text/html");
  else if (fault.error !== undefined) sendError(res, fault.status, fault.error);
  else send(res, fault.status, undefined);
}

function failure(res, error) {
  if (error instanceof HttpError) sendError(res, error.status, error.message);
  else {
    console.error(error);
    sendError(res, 500, "Внутренняя ошибка сервера");
  }
}

function decodeParams(parts) {
  try {
    return parts.map(decodeURIComponent);
  } catch {
    throw new HttpError(400, "Неверный путь");
  }
}

/**
 * Starts a server on loopback; `port` 0 picks a free one. `turn` ({ secret, urls })
 * makes GET /api/ice hand out credentials for that relay.
 */
export function startServer({ port = 0, host = "127.0.0.1", turn = null } = {}) {
  const store = new Store();
  const hub = new Hub(store);
  const control = new Control(store, hub);

  async function api(req, res, url, entry) {
    const route = ROUTES.find(([, pattern]) => pattern.test(url.pathname));
    if (!route) throw new HttpError(404, "Не найдено");
    const matching = ROUTES.find(([method, pattern]) => method === req.method && pattern.test(url.pathname));
    if (!matching) throw new HttpError(405, "Метод не поддерживается");
    const [, pattern, handler, signedIn] = matching;
    let user = null;
    if (signedIn) {
      const token = bearerToken(req);
      if (!token) throw new HttpError(401, "Требуется вход");
      user = store.userByToken(token);
      if (!user) throw new HttpError(401, "Сессия недействительна, войдите снова");
    }
    const ctx = {
      req,
      store,
      hub,
      turn,
      user,
      params: decodeParams(pattern.exec(url.pathname).slice(1)),
      query: url.searchParams,
      json: async () => {
        const body = await readJson(req);
        entry.body = body;
        return body;
      },
      logBody: (form) => {
        entry.body = describeUpload(form);
      },
    };
    const result = await handler(ctx);
    if (result === NO_CONTENT) send(res, 204);
    else if (result?.raw) send(res, 200, result.raw, result.contentType);
    else send(res, 200, result);
  }

  async function handleControl(req, res, url) {
    const name = url.pathname.slice(CONTROL_PREFIX.length);
    const json = () => readJson(req);
    send(res, 200, await control.handle(req.method, name, url.searchParams, json));
  }

  const server = createServer(async (req, res) => {
    const url = new URL(req.url ?? "/", "http://127.0.0.1");
    try {
      if (url.pathname.startsWith(CONTROL_PREFIX)) {
        if (req.method === "OPTIONS") return send(res, 204);
        return await handleControl(req, res, url);
      }
      const entry = control.logRequest(req, url);
      if (req.method === "OPTIONS") return send(res, 204);
      const fault = control.takeFault(req.method, url.pathname);
      if (fault?.hang) return control.hang(req.socket);
      if (fault) return answerFault(res, fault);
      await api(req, res, url, entry);
    } catch (error) {
      failure(res, error);
    }
  });

  const wss = new WebSocketServer({ noServer: true });
  server.on("upgrade", (req, socket, head) => {
    const url = new URL(req.url ?? "/", "http://127.0.0.1");
    const refuse = (status, text) => {
      const body = JSON.stringify({ error: text });
      socket.end(
        `HTTP/1.1 ${status} ${text ? "Refused" : "Fault"}\r\nContent-Type: application/json\r\n` +
          `Access-Control-Allow-Origin: ${CORS_HEADERS["Access-Control-Allow-Origin"]}\r\n` +
          `Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`,
      );
    };
    if (url.pathname !== "/ws") return refuse(404, "Не найдено");
    control.logRequest(req, new URL(url.pathname, url)); // the token stays out of the log
    const fault = control.takeFault("GET", "/ws");
    if (fault?.hang) return control.hang(socket);
    if (fault) return refuse(fault.status, fault.error ?? "");
    const user = store.userByToken(url.searchParams.get("token"));
    if (!user) return refuse(401, "Сессия недействительна, войдите снова");
    wss.handleUpgrade(req, socket, head, (ws) => hub.attach(ws, user));
  });

  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({
        port: address.port,
        url: `http://${host}:${address.port}`,
        store,
        control,
        close: () =>
          new Promise((done) => {
            control.reset();
            wss.close();
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}
