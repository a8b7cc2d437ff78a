// @ts-check
// Media elements of local documents load local addresses through fetch() and
// play them from a data: URL (local_media.hpp says why).
(function () {
  "use strict";
  var Media = window.HTMLMediaElement, NativeAudio = window.Audio;
  if (!Media || !NativeAudio) return;
  var src = /** @type {PropertyDescriptor & { get: () => string, set: (value: unknown) => void }} */ (
    Object.getOwnPropertyDescriptor(Media.prototype, "src"));
  var setAttribute = Element.prototype.setAttribute;
  /** @param {unknown} value */
  function localUrl(value) {
    try {
      var url = new URL(String(value), document.baseURI);
      return url.protocol === location.protocol && url.host === location.host ? url.href : null;
    } catch (e) {
      return null;
    }
  }
  var play = Media.prototype.play;
  // The latest address asked for wins, even if an earlier fetch ends later;
  // a play() meanwhile starts once the address is in place.
  /** @type {WeakMap<HTMLMediaElement, string>} */
  var asked = new WeakMap();
  /** @type {WeakMap<HTMLMediaElement, Promise<void>>} */
  var pending = new WeakMap();
  /** @param {HTMLMediaElement} element @param {unknown} value */
  function load(element, value) {
    var url = localUrl(value);
    if (!url) {
      asked.delete(element);
      pending.delete(element);
      return src.set.call(element, value);
    }
    asked.set(element, url);
    var loading = fetch(url).then(function (response) { return response.blob(); }).then(function (blob) {
      return new Promise(function (resolve, reject) {
        var reader = new FileReader();
        reader.onload = function () { resolve(reader.result); };
        reader.onerror = reject;
        reader.readAsDataURL(blob);
      });
    }).then(function (data) {
      if (asked.get(element) === url) src.set.call(element, data);
    }, function () {
      if (asked.get(element) === url) src.set.call(element, value);
    });
    pending.set(element, loading);
  }
  Media.prototype.play = function () {
    var element = this, loading = pending.get(element);
    if (!loading) return play.call(element);
    return loading.then(function () { return play.call(element); });
  };
  Object.defineProperty(Media.prototype, "src", {
    configurable: true, enumerable: true, get: src.get,
    set: function (value) { load(this, value); },
  });
  /** @this {Element} @param {string} name @param {string} value */
  Element.prototype.setAttribute = function (name, value) {
    if (this instanceof Media && String(name).toLowerCase() === "src") return load(this, value);
    return setAttribute.call(this, name, value);
  };
  /** @param {string} [value] */
  function Audio(value) {
    var element = new NativeAudio();
    if (arguments.length) load(element, value);
    return element;
  }
  Audio.prototype = NativeAudio.prototype;
  window.Audio = /** @type {typeof window.Audio} */ (/** @type {unknown} */ (Audio));
})();
