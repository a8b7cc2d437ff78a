// @ts-check
// WebKitGTK hands the native side a notification's title, body and tag, but not
// its silent flag: in local documents the page's Notification marks a silent
// one in the tag it passes on (desktop_notifications.cpp takes the mark off),
// and still reads back the tag it was given. WebKit lets a notification replace
// a showing one with its tag, so a silent one without a tag gets a mark of its
// own, and untagged ones never replace each other.
(function () {
  "use strict";
  var Native = window.Notification;
  if (typeof Native !== "function") return;
  var mark = "\u2063silent\u2063";  // U+2063 around "silent"
  var untagged = "\u2063silent untagged\u2063";  // followed by a number of this page's own
  var page = Math.random().toString(36).slice(2) + ".";  // apart from the pages before a reload
  var count = 0;
  window.Notification = class Notification extends Native {
    /** @param {string} title @param {NotificationOptions} [options] */
    constructor(title, options) {
      var o = Object.assign({}, options || {});
      var tag = o.tag == null ? "" : String(o.tag);
      if (o.silent) o.tag = tag ? mark + tag : untagged + page + ++count;
      super(title, o);
      if (o.silent) Object.defineProperty(this, "tag", { value: tag });
    }
  };
})();
