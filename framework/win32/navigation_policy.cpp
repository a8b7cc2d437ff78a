/*
 * Registers three handlers that share one NavigationPolicy: a top-level navigation off the local
 * origin is cancelled, a user's frame navigation off it is cancelled, and every new-window request
 * is marked handled. In each, a user-initiated target that is_external_link accepts is passed to
 * open_external. own_document_due is read and cleared by the first top-level navigation that
 * leaves the local origin.
 */
#include "win32/navigation_policy.hpp"

#include <utility>

#include "win32/com.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"

namespace weft::win32 {
namespace {

using Policy = std::shared_ptr<NavigationPolicy>;

std::string uri_of(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR uri = nullptr;
  args->get_Uri(&uri);
  return to_utf8(take_string(uri));
}

bool by_user(ICoreWebView2NavigationStartingEventArgs* args) {
  BOOL user = FALSE, redirected = FALSE;
  args->get_IsUserInitiated(&user);
  args->get_IsRedirected(&redirected);
  // A redirect does not count as the user's, even when the navigation it continues was.
  return user && !redirected;
}

void hand_out(const Policy& policy, const std::string& uri, bool user) {
  if (user && is_external_link(uri)) policy->open_external(uri);
}

}  // namespace

HRESULT keep_navigation_local(ICoreWebView2* view, Policy policy) {
  EventRegistrationToken token;
  auto top = callback<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [policy](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        const std::string uri = uri_of(args);
        if (url_origin(uri) == policy->local_origin) return S_OK;
        // A document given as text navigates to about:blank, or to its data: address.
        const bool as_text = uri == "about:blank" || uri.rfind("data:text/html", 0) == 0;
        // The flag is cleared on any off-origin top-level navigation, so it covers only the next
        // one; if that one is neither about:blank nor an HTML data: address, it is cancelled like
        // any other.
        if (std::exchange(policy->own_document_due, false) && as_text) return S_OK;
        args->put_Cancel(TRUE);
        hand_out(policy, uri, by_user(args));
        return S_OK;
      });
  HRESULT hr = view->add_NavigationStarting(top.get(), &token);
  if (FAILED(hr)) return hr;
  auto frame = callback<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [policy](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
        const std::string uri = uri_of(args);
        // A frame navigation without a user gesture goes wherever it leads; only clicks are held
        // back.
        if (!by_user(args) || url_origin(uri) == policy->local_origin) return S_OK;
        args->put_Cancel(TRUE);
        hand_out(policy, uri, true);
        return S_OK;
      });
  hr = view->add_FrameNavigationStarting(frame.get(), &token);
  if (FAILED(hr)) return hr;
  auto window = callback<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [policy](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
        args->put_Handled(TRUE);  // no window of the web view's own
        LPWSTR uri = nullptr;
        BOOL user = FALSE;
        args->get_Uri(&uri);
        args->get_IsUserInitiated(&user);
        hand_out(policy, to_utf8(take_string(uri)), user);
        return S_OK;
      });
  return view->add_NewWindowRequested(window.get(), &token);
}

}  // namespace weft::win32
