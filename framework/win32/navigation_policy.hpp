#pragma once
// The web view stays on the local origin: the top-level document never
// becomes one of another origin and no second window opens; an http, https
// or mailto link that the user opens goes to the system's default handler
// instead. Frames inside the page load what they like (documents of their
// own origin, without a bridge), but a link clicked in one never leaves.
#include <functional>
#include <memory>
#include <string>

#include "win32/sdk.hpp"

namespace weft::win32 {

struct NavigationPolicy {
  std::string local_origin;
  std::function<void(const std::string& url)> open_external;
  // Set while a document the web view was given as text is on its way: that
  // one navigation to about:blank is ours.
  bool own_document_due = false;
};

HRESULT keep_navigation_local(ICoreWebView2* view, std::shared_ptr<NavigationPolicy> policy);

}  // namespace weft::win32
