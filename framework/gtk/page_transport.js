// @ts-check
// The GTK backend's transport for the bridge, in the page's world: numbered
// calls go out as "weft:invoke" events, answers come back as "weft:reply"
// events (page_relay.js carries them across); both carry text
// ("<id>\n<json>"), which crosses worlds as is. One expression: the function
// (message) -> Promise<reply>.
/** @type {WeftTransport} */ ((function () {
  /** @type {Map<number, (reply: WeftReply) => void>} */
  var pending = new Map(), next = 0;
  document.addEventListener("weft:reply", function (e) {
    var text = String(/** @type {CustomEvent} */ (e).detail), cut = text.indexOf("\n");
    var id = Number(text.slice(0, cut)), done = pending.get(id);
    if (!done) return;
    pending.delete(id);
    done(JSON.parse(text.slice(cut + 1)));
  });
  /** @param {WeftMessage} message @returns {Promise<WeftReply>} */
  return function (message) {
    return new Promise(function (resolve) {
      var id = ++next;
      pending.set(id, resolve);
      document.dispatchEvent(new CustomEvent("weft:invoke", { detail: id + "\n" + JSON.stringify(message) }));
    });
  };
})())
