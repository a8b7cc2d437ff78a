// A small client of the test server's control interface (see control.mjs),
// for tests that run in Node: const control = controlClient("http://127.0.0.1:P").

export function controlClient(baseUrl) {
  async function call(method, name, body) {
    const res = await fetch(`${baseUrl}/__control/${name}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const value = await res.json();
    if (!res.ok) throw new Error(`control ${method} ${name}: ${res.status} ${value.error}`);
    return value;
  }
  const get = (name, params = {}) => {
    const query = new URLSearchParams(Object.entries(params).filter(([, v]) => v !== undefined && v !== null));
    return call("GET", query.size ? `${name}?${query}` : name);
  };

  const client = {
    baseUrl,
    reset: () => call("POST", "reset"),
    state: () => get("state"),

    /** Creates a user; answers { user, token }. The password defaults to "secret1". */
    createUser: (fields) => call("POST", "users", typeof fields === "string" ? { username: fields } : fields),
    token: (user) => call("POST", "tokens", { user }).then((a) => a.token),
    befriend: (from, to, status = "accepted") => call("POST", "friendships", { from, to, status }),
    createFile: (fields) => call("POST", "files", fields),
    createMessage: (fields) => call("POST", "messages", fields).then((a) => a.message),
    setIceServers: (iceServers) => call("POST", "ice", { ice_servers: iceServers }),
    /** History answers hold at most `limit` rows, whatever is asked (until reset). */
    capHistory: (limit) => call("POST", "history-cap", { limit }),

    push: (user, message) => call("POST", "push", { user, message }).then((a) => a.delivered),
    drop: (user, code) => call("POST", "drop", { user, code }).then((a) => a.dropped),
    sockets: (user) => get("sockets", { user }).then((a) => a.count),
    /** Relayed call messages other than the offer leave out `from` (or carry it again). */
    omitCallSenders: (omit = true) => call("POST", "call-senders", { omit }),
    mute: (user, types) => call("POST", "mute", { user, types }).then((a) => a.muted),

    /** The next `times` requests of `path` answer `status` (with `error`, or a raw `body`), hang or are cut. */
    fail: (path, fault) => call("POST", "faults", { path, ...fault }),
    clearFaults: () => call("DELETE", "faults"),

    requests: (filter = {}) => get("requests", filter).then((a) => a.requests),
    socketLog: (filter = {}) => get("socket-log", filter).then((a) => a.messages),

    telegram: (user, settings) => call("POST", "telegram", { user, ...settings }).then((a) => a.status),
    telegramMessage: (user, chatId, fields) =>
      call("POST", "telegram/message", { user, chat_id: chatId, ...fields }).then((a) => a.message),
    telegramEdit: (user, chatId, id, body) =>
      call("POST", "telegram/edit", { user, chat_id: chatId, id, body }).then((a) => a.message),

    /**
     * Polls `probe` until it answers something truthy (at most `timeout` ms); answers that value.
     * The limit is generous, as Playwright's own waits are: a loaded machine may take seconds
     * over what comes quickly here, and only what never comes should wait it out.
     */
    async waitFor(probe, { timeout = 30_000, interval = 25 } = {}) {
      const end = Date.now() + timeout;
      for (;;) {
        const value = await probe();
        if (value) return value;
        if (Date.now() > end) throw new Error("waitFor: condition not met in time");
        await new Promise((r) => setTimeout(r, interval));
      }
    },

    /** Waits until the user has `count` open sockets (at least one by default). */
    waitForSockets: (user, count = 1) => client.waitFor(async () => (await client.sockets(user)) >= count),
  };
  return client;
}
