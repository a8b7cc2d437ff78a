// @ts-check
// Hands files that the user pasted (clipboard_paste.hpp) to the local page as
// a browser does: a paste event on the focused element whose clipboard data
// holds them. One function expression, called with the files (their bytes in
// base64, keyed "0", "1"... in order); answers whether the page took the
// paste (cancelled the event). The focus inside a frame is the frame's own.
/** @type {(files: Record<string, {name: string, type: string, data: string}>) => boolean} */ (function (files) {
  "use strict";
  var target = document.activeElement || document.body;
  if (!target || target instanceof HTMLIFrameElement) return false;
  var data = new DataTransfer();
  // Keys that are numbers come in their order.
  Object.keys(files).forEach(function (key) {
    var file = files[key], text = atob(file.data), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    data.items.add(new File([bytes], file.name, { type: file.type }));
  });
  var event = new ClipboardEvent("paste", { bubbles: true, cancelable: true, composed: true, clipboardData: data });
  return !target.dispatchEvent(event);
})
