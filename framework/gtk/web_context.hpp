#pragma once
// The one web context of the process: a persistent profile and the local
// scheme, whose every request the core answers.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "weft/backend.hpp"

namespace weft::gtk {

// Which window a web view belongs to ("" when it is none of ours).
using WindowOfView = std::function<std::string(WebKitWebView*)>;

struct WebContextSetup {
  std::string scheme;        // "merovin": the local origin is "<scheme>://localhost"
  std::string profile_name;  // folder under the user's data and cache directories
  BackendHost* host = nullptr;
  WindowOfView window_of;
};

// Created once; the setup must outlive the context.
WebKitWebContext* make_web_context(const WebContextSetup& setup);

}  // namespace weft::gtk
