// @ts-check
// The web view updates a `title` tooltip only when the pointer moves. While the
// pointer rests over a title, a change of the page that takes that title from
// under it (the element removed, hidden or retitled) is told to the native
// side (page_tooltips.cpp), at most once a frame, which has the view look at
// the pointer again.
(function () {
  "use strict";
  var found = window.webkit && window.webkit.messageHandlers.weftTooltip;
  if (!found) return;
  var handler = found;  // narrowed for the functions below
  var x = 0, y = 0, shown = "", queued = false;
  /** @param {Element | null} element */
  function titleOf(element) {
    for (; element; element = element.parentElement) {
      if (element instanceof HTMLElement && element.title) return element.title;
    }
    return "";
  }
  addEventListener("mousemove", function (e) {
    x = e.clientX;
    y = e.clientY;
    shown = titleOf(/** @type {Element | null} */ (e.target));
  }, { capture: true, passive: true });
  document.addEventListener("mouseleave", function () { shown = ""; }, { capture: true, passive: true });
  function check() {
    queued = false;
    if (!shown || titleOf(document.elementFromPoint(x, y)) === shown) return;
    shown = "";
    handler.postMessage(null);
  }
  new MutationObserver(function () {
    if (!shown || queued) return;
    queued = true;
    requestAnimationFrame(check);
  }).observe(document, { subtree: true, childList: true, attributes: true });
})();
