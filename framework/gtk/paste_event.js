// @ts-check
// Hands files that the user pasted (clipboard_paste.hpp) to the local page as
// a browser does: a paste event on the focused element whose clipboard data
// holds them. One function expression, called with the files (each with a
// one-time address of the local origin that streams its bytes, keyed "0",
// "1"... in order); answers whether the page took the paste (cancelled the
// event). The focus inside a frame is the frame's own.
/** @type {(files: Record<string, {name: string, type: string, url: string}>) => Promise<boolean>} */ (async function (files) {
  "use strict";
  var target = document.activeElement || document.body;
  if (!target || target instanceof HTMLIFrameElement) return false;
  var data = new DataTransfer();
  // Keys that are numbers come in their order; one file at a time, so that
  // the program streams one at a time.
  for (var key of Object.keys(files)) {
    var file = files[key];
    var response = await fetch(file.url, { cache: "no-store" });
    if (!response.ok) return false;
    data.items.add(new File([await response.blob()], file.name, { type: file.type }));
  }
  // The files came while the page went on: a paste goes where the key went.
  if (!target.isConnected) return false;
  var event = new ClipboardEvent("paste", { bubbles: true, cancelable: true, composed: true, clipboardData: data });
  return !target.dispatchEvent(event);
})
