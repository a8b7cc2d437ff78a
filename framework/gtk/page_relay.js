// @ts-check
// The GTK backend's relay, in the bridge's own script world, the only one that
// sees the message handler: takes the transport's "weft:invoke" events to the
// native side and answers each with a "weft:reply" event of the same number.
(function () {
  "use strict";
  var handler = window.webkit.messageHandlers.weft;
  /** @param {string} id @param {string} text */
  function answer(id, text) {
    document.dispatchEvent(new CustomEvent("weft:reply", { detail: id + "\n" + text }));
  }
  document.addEventListener("weft:invoke", function (e) {
    var text = String(/** @type {CustomEvent} */ (e).detail), cut = text.indexOf("\n");
    if (cut < 0) return;
    var id = text.slice(0, cut);
    handler.postMessage(text.slice(cut + 1)).then(function (reply) { answer(id, String(reply)); },
      function (error) { answer(id, JSON.stringify({ ok: false, error: String(error) })); });
  });
})();
