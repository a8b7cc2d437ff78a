// @ts-check
// The Windows backend's transport for the bridge: each call is posted as text
// "<id>\n<json>" through the web view's channel to the host,
// window.chrome.webview.postMessage, and its answer comes back as a message
// event "<id>\n<reply json>". One expression: the function
// (message) -> Promise<reply>.
/** @type {WeftTransport} */ ((function () {
  var webview = window.chrome && window.chrome.webview;
  /** @type {Map<number, (reply: WeftReply) => void>} */
  var pending = new Map(), next = 0;
  if (webview) {
    webview.addEventListener("message", function (e) {
      if (typeof e.data !== "string") return;
      var cut = e.data.indexOf("\n");
      var id = Number(e.data.slice(0, cut)), done = pending.get(id);
      if (cut < 0 || !done) return;
      pending.delete(id);
      done(JSON.parse(e.data.slice(cut + 1)));
    });
  }
  /** @param {WeftMessage} message @returns {Promise<WeftReply>} */
  return function (message) {
    if (!webview) return Promise.resolve({ ok: false, error: "the web view has no message channel" });
    var channel = webview;
    return new Promise(function (resolve) {
      var id = ++next;
      pending.set(id, resolve);
      channel.postMessage(id + "\n" + JSON.stringify(message));
    });
  };
})())
