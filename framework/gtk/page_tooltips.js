// @ts-check
// The web view shows the page's `title` texts as the desktop's tooltips, which
// it updates only when the pointer moves, and which GTK brings back after a
// press as soon as the pointer stirs. Two things a browser does are done here
// with the native side (page_tooltips.cpp):
// - while the pointer rests over a title, a change of the page that takes that
//   title from under it (the element removed, hidden or retitled) has the view
//   look at the pointer again ("look"), at most once a frame;
// - a press holds the tooltips back ("hold") until the title under the pointer
//   is another than at the press ("free"), so that one shown over a control
//   does not come back over the dialog or panel the control opened.
(function () {
  "use strict";
  var found = window.webkit && window.webkit.messageHandlers.weftTooltip;
  if (!found) return;
  var handler = found;  // narrowed for the functions below
  /** @type {string | null} the title under the pointer at the press that holds them, or null */
  var pressed = null;
  var x = 0, y = 0, shown = "", queued = false;
  /** @param {Element | null} element */
  function titleOf(element) {
    for (; element; element = element.parentElement) {
      if (element instanceof HTMLElement && element.title) return element.title;
    }
    return "";
  }
  /** @param {string} title */
  function pointerOver(title) {
    shown = title;
    if (pressed === null || title === pressed) return;
    pressed = null;
    handler.postMessage("free");
  }
  addEventListener("mousemove", function (e) {
    x = e.clientX;
    y = e.clientY;
    pointerOver(titleOf(/** @type {Element | null} */ (e.target)));
  }, { capture: true, passive: true });
  // the pointer's press, which no page can take from here (a drag handle's preventDefault stops only the mouse events)
  addEventListener("pointerdown", function (e) {
    pressed = titleOf(/** @type {Element | null} */ (e.target));
    handler.postMessage("hold");
  }, { capture: true, passive: true });
  // the pointer left the page (a mouseleave, caught here, would be any element's)
  document.addEventListener("mouseout", function (e) { if (!e.relatedTarget) pointerOver(""); }, { capture: true, passive: true });
  function check() {
    queued = false;
    if (!shown || titleOf(document.elementFromPoint(x, y)) === shown) return;
    shown = "";
    handler.postMessage("look");
  }
  new MutationObserver(function () {
    if (!shown || queued) return;
    queued = true;
    requestAnimationFrame(check);
  }).observe(document, { subtree: true, childList: true, attributes: true });
})();
