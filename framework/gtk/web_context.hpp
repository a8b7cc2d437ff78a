#pragma once
// The one web context of the process: a persistent profile and the local
// scheme, whose every request the core answers.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "weft/backend.hpp"

namespace weft::gtk {

// Whom the scheme's requests go to. The backend empties it when its host or
// itself goes; the context may outlive both (web views hold it), and a request
// that arrives then is refused instead of reaching freed memory.
struct SchemeTarget {
  BackendHost* host = nullptr;
};

struct WebContextSetup {
  std::string scheme;        // the local origin is "<scheme>://localhost"
  std::string profile_name;  // folder under the user's data and cache directories
  std::shared_ptr<SchemeTarget> target;
};

// Created once; the scheme handler keeps its own copy of setup.
WebKitWebContext* make_web_context(const WebContextSetup& setup);

}  // namespace weft::gtk
