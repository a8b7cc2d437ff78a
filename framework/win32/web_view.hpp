#pragma once
// The web view of one window: its controller made on the window, its
// settings, the page's bridge added before any document of its own, the
// local origin's requests answered by the core, navigation kept local, the
// permissions decided, and then the first document loaded; and the failures
// of its processes that need the window to act.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "win32/com.hpp"
#include "win32/hang_reports.hpp"
#include "win32/sdk.hpp"
#include "weft/backend.hpp"
#include "weft/color.hpp"

namespace weft::win32 {

struct WebViewOptions {
  bool devtools = false;
  bool zoom_hotkeys = false;
  bool javascript = true;
  bool autofill = true;
  bool page_takes_drops = false;  // files dropped from outside reach the page
  std::string user_agent;         // empty: the web view's own
  std::string theme;              // "light", "dark", or empty: the system's
  std::optional<Rgb> background;  // under the page until it paints; unset: the web view's white
};

struct NavigationPolicy;

// A failure of the web view's processes that leaves the window's page gone.
enum class ContentEnd {
  BrowserProcess,  // the web view is closed for good: a new one is needed
  RenderProcess,   // the page's process ended, or hangs still: a reload recovers it
};

class WebViewOwner {
 public:
  virtual ~WebViewOwner() = default;
  // One invocation from the local page of the window, with the origin seen.
  virtual void page_message(const std::string& label, PageMessage message, Reply reply) = 0;
  virtual AssetResponse asset_request(const AssetRequest& request) = 0;
  // A new document has begun in the window's web view.
  virtual void page_started(const std::string& label) = 0;
  virtual void open_external_link(const std::string& url) = 0;
  // The web view exists and has loaded nothing yet.
  virtual void web_view_created(const std::string& label, ICoreWebView2* view) = 0;
  virtual void web_view_failed(const std::string& label, const std::string& why) = 0;
  virtual void web_content_ended(const std::string& label, ContentEnd end) = 0;
  // Runs task on the main thread soon; callable from any thread.
  virtual void post(std::function<void()> task) = 0;
};

class WebView {
 public:
  // Starts making the controller; what follows happens as the SDK answers.
  WebView(WebViewOwner& owner, ICoreWebView2Environment* environment, HWND window, std::string label,
          const WebviewSetup& setup, const WebViewOptions& options);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void set_bounds(const RECT& bounds);
  void focus();
  void parent_moved();
  // Origin of the document now shown; empty before the first one.
  std::string page_origin() const;
  // The document now shown is the web view's own error page.
  bool error_page() const { return error_page_; }
  Result<void> eval(const std::string& script);
  // Loads the document now shown again.
  void reload();
  // Shows a document of ours given as text (of the origin about:blank), in
  // place of the first one if the web view is not ready yet.
  void show_html(const std::string& html);
  ICoreWebView2Environment* environment() const { return environment_.get(); }

  struct Page;  // what replies still in flight may reach, after this object is gone too

 private:
  HRESULT controller_ready(HRESULT hr, ICoreWebView2Controller* controller);
  // False when the local page cannot be served: the web view is not to load.
  bool wire_events();
  void watch_processes();
  void add_scripts_then_navigate();
  void navigate_to_html();
  void on_message(const std::wstring& source, const std::wstring& text);

  WebViewOwner& owner_;
  std::string label_;
  WebviewSetup setup_;
  WebViewOptions options_;
  HWND window_;
  RECT bounds_{};
  Com<ICoreWebView2Environment> environment_;
  Com<ICoreWebView2Controller> controller_;
  std::shared_ptr<Page> page_;
  std::shared_ptr<NavigationPolicy> policy_;
  std::string html_;  // the document show_html gave, until it is asked for
  bool error_page_ = false;
  HangReports hangs_;  // of the document now shown
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace weft::win32
