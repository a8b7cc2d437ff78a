// @ts-check
// The page-side bridge `window.__WEFT__` (its API: weft/page_bridge.hpp). One
// function expression: the core calls it with the backend's transport, the
// invoke key and the window's label (page_bridge_script), before the page's own
// scripts run, in documents of the local origin only.
/** @type {(send: WeftTransport, key: string, label: string) => void} */ (function (send, key, label) {
  "use strict";
  if (window.__WEFT__) return;
  /** @type {Map<string, Map<number, (payload: unknown) => void>>} */
  var listeners = new Map();
  var nextId = 1;

  /** @param {unknown} cmd @param {unknown} [args] @returns {Promise<unknown>} */
  function invoke(cmd, args) {
    return Promise.resolve(send({ key: key, cmd: String(cmd), args: args == null ? {} : args }))
      .then(function (reply) {
        if (reply && reply.ok) return reply.value === undefined ? null : reply.value;
        throw String(reply && reply.error != null ? reply.error : "invoke failed");
      });
  }

  /** @param {unknown} name @param {(payload: unknown) => void} cb */
  function listen(name, cb) {
    var event = String(name);
    var id = nextId++;
    return invoke("event.listen", { event: event, handler: id }).then(function () {
      var set = listeners.get(event) || new Map();
      listeners.set(event, set.set(id, cb));
      return function unlisten() {
        var set = listeners.get(event);
        if (!set || !set.delete(id)) return;
        invoke("event.unlisten", { event: event, handler: id }).catch(function () {});
      };
    });
  }

  /** @param {unknown} event @param {unknown} [payload] */
  function emit(event, payload) {
    return invoke("event.emit", { event: String(event), payload: payload === undefined ? null : payload });
  }

  /** @param {string} event @param {unknown} payload */
  function dispatch(event, payload) {
    var set = listeners.get(event);
    if (!set) return;
    Array.from(set.values()).forEach(function (cb) {
      try { cb(payload); } catch (e) { setTimeout(function () { throw e; }); }
    });
  }

  /** @param {EventTarget | null} target */
  function dragRegion(target) {
    var node = /** @type {Element | null} */ (target);
    return node && node.nodeType === 1 && node.hasAttribute("data-weft-drag-region");
  }
  document.addEventListener("mousedown", function (e) {
    if (e.button !== 0 || !dragRegion(e.target)) return;
    e.preventDefault();
    invoke(e.detail === 2 ? "window.internal_toggle_maximize" : "window.start_dragging").catch(function () {});
  }, true);

  Object.defineProperty(window, "__WEFT__", {
    value: Object.freeze({ label: label, invoke: invoke, listen: listen, emit: emit, __dispatch: dispatch }),
    enumerable: false, configurable: false, writable: false,
  });
})
