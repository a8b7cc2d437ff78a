#include "win32/local_assets.hpp"

#include <shlwapi.h>

#include "win32/com.hpp"
#include "win32/reason_phrase.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"

namespace weft::win32 {
namespace {

// What a request is answered with when its own answer cannot be made: no
// body, no headers, so nothing of it can be refused.
HRESULT fixed_error(ICoreWebView2Environment* environment, ICoreWebView2WebResourceResponse** out) {
  return environment->CreateWebResourceResponse(nullptr, 500, L"Internal Server Error", L"", out);
}

std::wstring header_lines(const AssetResponse& response) {
  std::string lines;
  const auto add = [&](const std::string& name, const std::string& value) {
    if (!lines.empty()) lines += "\r\n";
    lines += name + ": " + value;
  };
  if (!response.content_type.empty()) add("Content-Type", response.content_type);
  for (const auto& [name, value] : response.headers) {
    if (name != "Content-Type") add(name, value);
  }
  return to_utf16(lines);
}

}  // namespace

HRESULT serve_local_origin(ICoreWebView2* view, ICoreWebView2Environment* environment, const std::string& origin,
                           const std::string& window_label, AnswerAsset answer) {
  const std::wstring filter = to_utf16(origin + "/*");
  // Newer runtimes take the filter for the requests of every frame and worker too.
  if (auto view22 = Com<ICoreWebView2>(view).query<ICoreWebView2_22>(IID_ICoreWebView2_22)) {
    view22->AddWebResourceRequestedFilterWithRequestSourceKinds(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                                               COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  } else {
    view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
  // Made now, while it can be: a request without an answer would go on to
  // the network, where whatever listens on the loopback would answer it.
  Com<ICoreWebView2WebResourceResponse> last_resort;
  if (HRESULT hr = fixed_error(environment, last_resort.put()); FAILED(hr)) return hr;
  Com<ICoreWebView2Environment> env(environment);
  auto handler = callback<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [env, last_resort, origin, window_label, answer](ICoreWebView2*,
                                                        ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
        Com<ICoreWebView2WebResourceRequest> request;
        if (FAILED(args->get_Request(request.put())) || !request) return args->put_Response(last_resort.get());
        LPWSTR uri = nullptr, method = nullptr;
        request->get_Uri(&uri);
        request->get_Method(&method);
        const std::string url = to_utf8(take_string(uri));
        const auto parts = parse_url(url);
        // The filter's wildcard also matches such a text elsewhere in a URL.
        if (!parts || url_origin(url) != origin) return S_OK;
        AssetRequest asset;
        asset.window_label = window_label;
        asset.path = parts->path;
        if (std::wstring m = take_string(method); !m.empty()) asset.method = to_utf8(m);
        const AssetResponse response = answer(asset);
        Com<IStream> body(::SHCreateMemStream(response.body.data(), static_cast<UINT>(response.body.size())), false);
        Com<ICoreWebView2WebResourceResponse> reply;
        HRESULT made = env->CreateWebResourceResponse(body.get(), response.status,
                                                      to_utf16(reason_phrase(response.status)).c_str(),
                                                      header_lines(response).c_str(), reply.put());
        if (FAILED(made)) made = fixed_error(env.get(), reply.put());
        return args->put_Response(SUCCEEDED(made) ? reply.get() : last_resort.get());
      });
  EventRegistrationToken token;
  return view->add_WebResourceRequested(handler.get(), &token);
}

}  // namespace weft::win32
