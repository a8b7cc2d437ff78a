/*
 * Builds the WebKit context with data and cache folders named for the profile, and serves the
 * application's own scheme. Each request on it is checked for the host localhost with no port,
 * offered to the pasted-file server, and otherwise passed to the host's on_asset_request, whose
 * answer becomes WebKit's reply with its status, type and headers.
 */
#include "gtk/web_context.hpp"

#include <libsoup/soup.h>

#include <cstring>

#include "gtk/clipboard_paste.hpp"
#include "gtk/page_drawing.hpp"
#include "gtk/window_label.hpp"

namespace weft::gtk {
namespace {

// The raw (still percent-encoded) path of a URI; empty when it does not parse.
std::string raw_path(const char* uri, bool& local) {
  // The path stays percent-encoded, so "/a%2Fb" reaches the host as written, not as "/a/b".
  GUri* parsed = g_uri_parse(uri, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH), nullptr);
  if (!parsed) return {};
  const char* host = g_uri_get_host(parsed);
  local = host && g_ascii_strcasecmp(host, "localhost") == 0 && g_uri_get_port(parsed) == -1;
  std::string path = g_uri_get_path(parsed);
  g_uri_unref(parsed);
  return path;
}

void answer(WebKitURISchemeRequest* request, AssetResponse response) {
  // The body moves to the heap so the bytes point at it without a copy; the free function deletes
  // the vector with the last reference.
  auto* body = new std::vector<uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!response.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(reply, response.content_type.c_str());
    // Response headers come after, so a Content-Type among them replaces this one.
    soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
  }
  for (const auto& [name, value] : response.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void refuse(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* why) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const SchemeTarget& target = *static_cast<const WebContextSetup*>(data)->target;
  // target is reached through a pointer, so the copy kept by the context sees a host that is gone
  // by now.
  if (!target.host) return refuse(request, G_IO_ERROR_CLOSED, "the application has ended");
  bool local = false;
  AssetRequest asset;
  asset.path = raw_path(webkit_uri_scheme_request_get_uri(request), local);
  if (!local) return refuse(request, G_IO_ERROR_NOT_FOUND, "no such host");
  // A path that serve_pasted_file answers goes no further.
  if (serve_pasted_file(request, asset.path)) return;
  // Without a method from WebKit, asset.method keeps its default.
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) asset.method = method;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // Requests with no view carry no window label.
  if (view) asset.window_label = window_label_of(view);
  answer(request, target.host->on_asset_request(asset));
}

std::string profile_dir(const char* base, const std::string& name) {
  char* path = g_build_filename(base, name.c_str(), nullptr);
  std::string dir = path;
  g_free(path);
  return dir;
}

}  // namespace

WebKitWebContext* make_web_context(const WebContextSetup& setup) {
  choose_rasterization();
  const std::string data = profile_dir(g_get_user_data_dir(), setup.profile_name);
  const std::string cache = profile_dir(g_get_user_cache_dir(), setup.profile_name);
  WebKitWebsiteDataManager* store = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                    "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(store);
  g_object_unref(store);
  // The context keeps a copy of setup, deleted when the handler goes; the SchemeTarget it points
  // at must outlive every request.
  webkit_web_context_register_uri_scheme(context, setup.scheme.c_str(), on_scheme_request, new WebContextSetup(setup),
                                         [](gpointer p) { delete static_cast<WebContextSetup*>(p); });
  // Module scripts and fetches of our own assets are CORS requests.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context),
                                                              setup.scheme.c_str());
  // The caller owns the returned context.
  return context;
}

}  // namespace weft::gtk
