#include "win32/web_view.hpp"

#include <atomic>
#include <utility>

#include "win32/local_assets.hpp"
#include "win32/navigation_policy.hpp"
#include "win32/page_channel.hpp"
#include "win32/permissions.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"
#include "win32/web_settings.hpp"
#include "weft/page_bridge.hpp"

namespace weft::win32 {

// The web view as replies and events reach it: a reply answers only the
// document that asked (a reload in between starts a new generation), and
// nothing reaches a web view that is gone.
struct WebView::Page {
  Com<ICoreWebView2> view;
  std::atomic<unsigned> generation{0};
  DWORD main_thread = ::GetCurrentThreadId();
};

namespace {

std::string hresult_text(HRESULT hr) { return error_text(static_cast<unsigned long>(hr)); }

// Answers one invocation exactly once, on the main thread.
struct ReplySlot {
  std::weak_ptr<WebView::Page> page;
  std::string id;
  unsigned generation = 0;
  std::atomic<bool> used{false};
};

}  // namespace

WebView::WebView(WebViewOwner& owner, ICoreWebView2Environment* environment, HWND window, std::string label,
                 const WebviewSetup& setup, const WebViewOptions& options)
    : owner_(owner),
      label_(std::move(label)),
      setup_(setup),
      options_(options),
      window_(window),
      environment_(environment),
      page_(std::make_shared<Page>()) {
  auto done = callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this, alive = std::weak_ptr<bool>(alive_)](HRESULT hr, ICoreWebView2Controller* controller) -> HRESULT {
        if (alive.expired()) {
          if (controller) controller->Close();
          return S_OK;
        }
        return controller_ready(hr, controller);
      });
  const HRESULT hr = environment_->CreateCoreWebView2Controller(window_, done.get());
  if (FAILED(hr)) owner_.web_view_failed(label_, "the web view cannot be made: " + hresult_text(hr));
}

WebView::~WebView() {
  page_->view.reset();
  if (controller_) controller_->Close();
}

HRESULT WebView::controller_ready(HRESULT hr, ICoreWebView2Controller* controller) {
  Com<ICoreWebView2> view;
  if (SUCCEEDED(hr) && controller) hr = controller->get_CoreWebView2(view.put());
  if (FAILED(hr) || !view) {
    owner_.web_view_failed(label_, "the web view cannot be made: " + hresult_text(FAILED(hr) ? hr : E_POINTER));
    return S_OK;
  }
  controller_ = Com<ICoreWebView2Controller>(controller);
  page_->view = view;
  controller_->put_Bounds(bounds_);
  // The hidden window's page runs at full pace: the web view is never told it is hidden.
  controller_->put_IsVisible(TRUE);
  if (auto c4 = controller_.query<ICoreWebView2Controller4>(IID_ICoreWebView2Controller4)) {
    c4->put_AllowExternalDrop(options_.page_takes_drops);
  }
  // What shows until the page paints.
  if (auto c2 = controller_.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2); c2 && options_.background) {
    c2->put_DefaultBackgroundColor({255, options_.background->r, options_.background->g, options_.background->b});
  }
  apply_web_settings(view.get(), options_);
  if (!wire_events()) return S_OK;  // nothing is loaded
  owner_.web_view_created(label_, view.get());
  add_scripts_then_navigate();
  return S_OK;
}

bool WebView::wire_events() {
  ICoreWebView2* view = page_->view.get();
  EventRegistrationToken token;
  auto message = callback<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) -> HRESULT {
        LPWSTR source = nullptr, text = nullptr;
        args->get_Source(&source);
        const std::wstring from = take_string(source);
        // Anything but text is not the transport's.
        if (FAILED(args->TryGetWebMessageAsString(&text))) return S_OK;
        on_message(from, take_string(text));
        return S_OK;
      });
  view->add_WebMessageReceived(message.get(), &token);

  auto loading = callback<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) -> HRESULT {
        ++page_->generation;
        BOOL error = FALSE;
        args->get_IsErrorPage(&error);
        error_page_ = error;
        hangs_.page_started();
        owner_.page_started(label_);
        return S_OK;
      });
  view->add_ContentLoading(loading.get(), &token);

  policy_ = std::make_shared<NavigationPolicy>();
  policy_->local_origin = setup_.local_origin;
  policy_->open_external = [this](const std::string& url) { owner_.open_external_link(url); };
  keep_navigation_local(view, policy_);
  watch_processes();
  const auto answer = [this](const AssetRequest& request) { return owner_.asset_request(request); };
  const HRESULT served = serve_local_origin(view, environment_.get(), setup_.local_origin, label_, answer);
  // Unserved, the local page's requests would go out to the network.
  if (FAILED(served)) {
    owner_.web_view_failed(label_, "the local page cannot be served: " + hresult_text(served));
    return false;
  }
  decide_permissions(view, setup_.local_origin);
  return true;
}

// What each failure needs, as the web view's reference says of its kinds.
void WebView::watch_processes() {
  EventRegistrationToken token;
  auto failed = callback<ICoreWebView2ProcessFailedEventHandler>(
      IID_ICoreWebView2ProcessFailedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind;
        if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        switch (kind) {
          // "The WebView automatically moves to the Closed state. The app has
          // to recreate a new WebView to recover from this failure."
          case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            owner_.web_content_ended(label_, ContentEnd::BrowserProcess);
            break;
          // "A new render process is created automatically and navigated to
          // an error page. You can use the `Reload` method to try to recover
          // from this failure."
          case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
            owner_.web_content_ended(label_, ContentEnd::RenderProcess);
            break;
          // Raised "every few seconds until the renderer process has become
          // responsive again": reloaded once it is reported hanging still.
          case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
            if (hangs_.reported()) owner_.web_content_ended(label_, ContentEnd::RenderProcess);
            break;
          // A frame's process "does not affect the top-level document", and of
          // the GPU, utility and sandbox helper processes the reference says
          // "Your application does **not** need to handle recovery for this event".
          default:
            break;
        }
        return S_OK;
      });
  page_->view->add_ProcessFailed(failed.get(), &token);
}

void WebView::add_scripts_then_navigate() {
  // The bridge is in place before any script of the page's own: the first
  // document is asked for only once the web view has taken the script.
  const std::wstring bridge = to_utf16(local_only(setup_.init_script, setup_.local_origin));
  auto added = callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      [this, alive = std::weak_ptr<bool>(alive_)](HRESULT hr, LPCWSTR) -> HRESULT {
        if (alive.expired() || !page_->view) return S_OK;
        if (FAILED(hr)) {
          owner_.web_view_failed(label_, "the page bridge cannot be added: " + hresult_text(hr));
          return S_OK;
        }
        if (html_.empty()) page_->view->Navigate(to_utf16(setup_.url).c_str());
        else navigate_to_html();
        return S_OK;
      });
  const HRESULT hr = page_->view->AddScriptToExecuteOnDocumentCreated(bridge.c_str(), added.get());
  if (FAILED(hr)) owner_.web_view_failed(label_, "the page bridge cannot be added: " + hresult_text(hr));
}

void WebView::on_message(const std::wstring& source, const std::wstring& text) {
  auto raw = split_invocation(to_utf8(text));
  if (!raw) return;  // not the transport's
  ICoreWebView2* view = page_->view.get();
  auto slot = std::make_shared<ReplySlot>();
  slot->page = page_;
  slot->id = raw->id;
  slot->generation = page_->generation;
  Reply reply = [slot, &owner = owner_](bool ok, Json value) {
    if (slot->used.exchange(true)) return;
    auto send = [slot, text = to_utf16(reply_text(slot->id, ok, value))] {
      auto page = slot->page.lock();
      if (page && page->view && page->generation == slot->generation) page->view->PostWebMessageAsString(text.c_str());
    };
    auto page = slot->page.lock();
    if (page && ::GetCurrentThreadId() == page->main_thread) send();
    else if (page) owner.post(std::move(send));
  };
  auto parsed = parse_page_message(raw->json);
  if (!parsed) return reply(false, Json(parsed.error()));
  PageMessage message = std::move(parsed.value());
  message.window_label = label_;
  message.webview_label = label_;
  // The origin seen is the sender's, as long as it is the document now shown;
  // the core refuses anything but the local origin.
  const std::string sender = url_origin(to_utf8(source));
  message.origin = view && sender == page_origin() ? sender : std::string();
  owner_.page_message(label_, std::move(message), std::move(reply));
}

void WebView::set_bounds(const RECT& bounds) {
  bounds_ = bounds;
  if (controller_) controller_->put_Bounds(bounds_);
}

void WebView::focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebView::parent_moved() {
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

std::string WebView::page_origin() const {
  LPWSTR source = nullptr;
  if (!page_->view || FAILED(page_->view->get_Source(&source))) return {};
  return url_origin(to_utf8(take_string(source)));
}

void WebView::reload() {
  if (page_->view) page_->view->Reload();
}

void WebView::show_html(const std::string& html) {
  html_ = html;
  // Before the web view is ready, it is the first document.
  if (page_->view) navigate_to_html();
}

void WebView::navigate_to_html() {
  policy_->own_document_due = true;
  page_->view->NavigateToString(to_utf16(std::exchange(html_, {})).c_str());
}

Result<void> WebView::eval(const std::string& script) {
  if (!page_->view) return fail("the web view is not ready");
  // Events are for our own page only.
  if (page_origin() != setup_.local_origin) return fail("the window does not show the local page");
  auto done = callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      IID_ICoreWebView2ExecuteScriptCompletedHandler, [](HRESULT, LPCWSTR) -> HRESULT { return S_OK; });
  const HRESULT hr = page_->view->ExecuteScript(to_utf16(script).c_str(), done.get());
  if (FAILED(hr)) return fail("the script cannot be run: " + hresult_text(hr));
  return {};
}

}  // namespace weft::win32
