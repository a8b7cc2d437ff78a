#include "gtk/local_media.hpp"

#include "gtk/local_scripts.hpp"

namespace weft::gtk {
namespace {

constexpr const char* kLocalMedia = R"JS((function () {
  "use strict";
  var Media = window.HTMLMediaElement, NativeAudio = window.Audio;
  if (!Media || !NativeAudio) return;
  var src = Object.getOwnPropertyDescriptor(Media.prototype, "src");
  var setAttribute = Element.prototype.setAttribute;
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
  var asked = new WeakMap(), pending = new WeakMap();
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
  Element.prototype.setAttribute = function (name, value) {
    if (this instanceof Media && String(name).toLowerCase() === "src") return load(this, value);
    return setAttribute.call(this, name, value);
  };
  function Audio(value) {
    var element = new NativeAudio();
    if (arguments.length) load(element, value);
    return element;
  }
  Audio.prototype = NativeAudio.prototype;
  window.Audio = Audio;
})();)JS";

}  // namespace

void play_local_media(WebKitWebView* view, const std::string& local_origin) {
  add_local_script(view, local_origin, kLocalMedia);
}

}  // namespace weft::gtk
