// The bare WebKitGTK window that the GUI benchmark sets beside the program:
// the same page from the same scheme ("merovin://localhost", the embedded
// assets, a persistent profile), in a plain window, and nothing else. It
// prints "first-paint <ms since the epoch>" once the page has painted, and runs
// JS lines of its standard input in the page as the test driver does.
#include <brotli/decode.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_assets.hpp"
#include "page_control.hpp"

namespace {

// Inflates one Brotli stream into out, 4096 bytes per pass, looping while the decoder reports it
// needs more output room. Returns true only when the stream ends cleanly; on truncated or corrupt
// input it returns false, keeping whatever bytes were already appended.
bool decompress(std::span<const uint8_t> in, std::vector<uint8_t>& out) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  const uint8_t* next_in = in.data();
  size_t avail_in = in.size();
  BrotliDecoderResult result;
  do {
    uint8_t buffer[4096];
    uint8_t* next_out = buffer;
    size_t avail_out = sizeof buffer;
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // Appending before the loop test keeps the final chunk of a successful decode.
    out.insert(out.end(), buffer, next_out);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  return result == BROTLI_DECODER_RESULT_SUCCESS;
}

// Picks the content type by key suffix; any other key, including the index fallback, is served as
// HTML.
const char* type_of(std::string_view key) {
  if (key.ends_with(".js")) return "text/javascript";
  if (key.ends_with(".css")) return "text/css";
  if (key.ends_with(".wav")) return "audio/x-wav";
  if (key.ends_with(".txt")) return "text/plain";
  return "text/html";
}

void on_request(WebKitURISchemeRequest* request, gpointer) {
  std::string key = webkit_uri_scheme_request_get_path(request);
  const auto table = merovin::config::embedded_assets();
  auto find = [&](std::string_view k) {
    return std::find_if(table.begin(), table.end(), [&](const weft::EmbeddedAsset& a) { return a.key == k; });
  };
  auto asset = find(key);
  // An unknown path serves /index.html, and key is reassigned so the content type follows the file
  // actually served; if that is missing too, an empty HTML body is sent.
  if (asset == table.end()) asset = find(key = "/index.html");
  // The heap vector is owned by the GBytes: its free function deletes it when the last reference
  // goes, so the data outlives this handler while WebKit reads the stream.
  auto* body = new std::vector<uint8_t>;
  if (asset != table.end()) decompress(asset->brotli, *body);
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, type_of(key));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type_of(key));
  // Lets the page's own origin read these responses across origins.
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", "merovin://localhost");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only this function's references; the finished request and the stream keep what they
  // still need.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The page's own paint timing, read once it is there.
constexpr const char* kFirstPaint = R"JS(
  for (;;) {
    const paint = performance.getEntriesByType("paint")[0];
    if (paint) return performance.timeOrigin + paint.startTime;
    await new Promise(r => setTimeout(r, 5));
  })JS";

// A failed or null result prints nothing; otherwise the value is the paint time in milliseconds
// since the epoch.
void on_first_paint(GObject* view, GAsyncResult* result, gpointer) {
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    std::printf("first-paint %.1f\n", jsc_value_to_double(value));
    std::fflush(stdout);
    g_object_unref(value);
  }
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // Each finished load starts the query; the script polls every 5 ms until a paint entry exists,
  // so the line can print some time after loading finished.
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kFirstPaint, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_first_paint, nullptr);
}

// Joins base with a fixed subdirectory, so this window's profile and cache stay apart from other
// WebKit data under the same base.
std::string dir(const char* base) {
  char* path = g_build_filename(base, "merovin-bare-webview", nullptr);
  std::string s = path;
  g_free(path);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "bare-webview: no display\n");
    return 1;
  }
  // Data and cache under the user's directories persist, so the profile carries over between runs.
  WebKitWebsiteDataManager* store = webkit_website_data_manager_new(
      "base-data-directory", dir(g_get_user_data_dir()).c_str(), "base-cache-directory",
      dir(g_get_user_cache_dir()).c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(store);
  // Registered on the context before the view exists, so the very first load is already served by
  // on_request.
  webkit_web_context_register_uri_scheme(context, "merovin", on_request, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 1180, 780);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  // The getter hands page control the view; the second callback ignores its argument.
  weft::testing::start_page_control([view] { return WEBKIT_WEB_VIEW(view); }, [](const std::string&) {});
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "merovin://localhost/index.html");
  gtk_widget_show_all(window);
  // Returns once the window is destroyed, through the gtk_main_quit connected above.
  gtk_main();
  return 0;
}
