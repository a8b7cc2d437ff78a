// @ts-check
// WebKitGTK hands the native side a notification's title, body and tag, but not
// its silent flag: in local documents the page's Notification marks a silent
// one in the tag it passes on (desktop_notifications.cpp takes the mark off),
// and still reads back the tag it was given.
(function () {
  "use strict";
  var Native = window.Notification;
  if (typeof Native !== "function") return;
  var mark = "\u2063silent\u2063";  // U+2063 around "silent"
  window.Notification = class Notification extends Native {
    /** @param {string} title @param {NotificationOptions} [options] */
    constructor(title, options) {
      var o = Object.assign({}, options || {});
      var tag = o.tag == null ? "" : String(o.tag);
      if (o.silent) o.tag = mark + tag;
      super(title, o);
      if (o.silent) Object.defineProperty(this, "tag", { value: tag });
    }
  };
})();
