#include "web_view.hpp"

#include <filesystem>
#include <fstream>

#include "win32/utf.hpp"

namespace standin {
namespace {

// Turns what the handlers left in the args into an Answer; with no response set, the
// default-constructed Answer comes back unchanged, so the caller sees an unanswered request.
Answer answer_of(ResourceArgs& args) {
  Answer answer;
  if (!args.response) return answer;
  // Only the stand-in's environment makes responses.
  auto* response = static_cast<ResourceResponse*>(args.response.get());
  answer.answered = true;
  answer.status = response->status;
  answer.reason = response->reason;
  answer.headers = response->headers;
  answer.body = response->body;
  return answer;
}

}  // namespace

HRESULT WebView::get_Settings(ICoreWebView2Settings** value) {
  if (closed) return kClosed;
  if (!value) return E_POINTER;
  // The caller gets its own reference to release, while settings keeps the web view's.
  settings->AddRef();
  *value = settings.get();
  return S_OK;
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (closed) return kClosed;
  if (!uri) return E_INVALIDARG;
  history.push_back(std::wstring(L"navigate ") + uri);
  load(uri);
  return S_OK;
}

// "The origin of the new page is about:blank."
HRESULT WebView::NavigateToString(LPCWSTR html) {
  if (closed) return kClosed;
  if (!html) return E_INVALIDARG;
  history.push_back(L"navigate to a string");
  load(L"about:blank", html);
  return S_OK;
}

// "Similar to navigating to the URI of current top level document including
// all navigation events firing."
HRESULT WebView::Reload() {
  if (closed) return kClosed;
  history.push_back(L"reload");
  load(source);
  return S_OK;
}

void WebView::load(const std::wstring& uri, std::optional<std::wstring> html) {
  // The task holds its own reference, so the web view outlives a host release until the queued
  // load runs; the closed check inside then drops a load that was queued before close.
  Com<WebView> self(this);
  later([self, uri, html] {
    if (self->closed) return;
    auto start = make<NavigationArgs>();
    start->uri = uri;
    start->user = TRUE;  // the host's Navigate counts as the user's
    self->NavigationStarting.fire(static_cast<ICoreWebView2*>(self.get()), start.get());
    // A cancelling handler stops the load before source changes, so source keeps the previous URI,
    // ContentLoading and document_loaded never happen, and history gets no "loaded" entry.
    if (start->cancel) return;
    self->source = uri;
    auto loading = make<ContentLoadingArgs>();
    self->ContentLoading.fire(static_cast<ICoreWebView2*>(self.get()), loading.get());
    // A string document is answered directly as a 200 with the HTML in UTF-8; a URI document goes
    // through request, so WebResourceRequested handlers supply it.
    if (html) {
      self->document = Answer{true, 200, L"OK", L"", weft::win32::to_utf8(*html)};
    } else {
      self->document = self->request(uri, L"GET");
    }
    self->history.push_back(L"loaded " + uri);
    // Runs after source, document and history are set, so the test's hook sees the loaded page.
    document_loaded();
  });
}

// Runs synchronously when the test calls it. A render process exit fires ContentLoading with
// error_page set and resets document before ProcessFailed; a browser process exit sets closed
// first, so ProcessFailed handlers already get kClosed from methods. Other kinds only fire
// ProcessFailed.
void WebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  auto args = make<ProcessFailedArgs>();
  args->kind = kind;
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
    // "A new render process is created automatically and navigated to an error page."
    auto loading = make<ContentLoadingArgs>();
    loading->error_page = TRUE;
    ContentLoading.fire(static_cast<ICoreWebView2*>(this), loading.get());
    document = Answer{};
    history.push_back(L"error page");
  }
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) closed = true;
  ProcessFailed.fire(static_cast<ICoreWebView2*>(this), args.get());
  // close comes after the fire, so ProcessFailed handlers are still registered when the event is
  // raised.
  if (closed) close();
}

void WebView::close() {
  closed = true;
// Expands to one assignment per event in STANDIN_EVENTS, replacing each Handlers set with an empty
// one and so releasing every handler's reference.
#define STANDIN_LET_GO(Name, Handler) Name = Handlers<Handler>{};
  STANDIN_EVENTS(STANDIN_LET_GO)
#undef STANDIN_LET_GO
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (closed) return kClosed;
  if (!script) return E_INVALIDARG;
  // n counts from 1 across all calls and serves both as the history label and as the id given to
  // the completion handler: the second script is recorded as "script 2", then "script 2 ready"
  // when the queued task runs.
  const int n = ++scripts_added_;
  scripts.push_back(script);
  history.push_back(L"script " + std::to_wstring(n));
  Com<WebView> self(this);
  // Holds its own reference so the handler outlives this call; a null handler is accepted and is
  // simply not invoked.
  Com<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> done(handler);
  later([self, done, n] {
    self->history.push_back(L"script " + std::to_wstring(n) + L" ready");
    if (done) done->Invoke(S_OK, std::to_wstring(n).c_str());
  });
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (closed) return kClosed;
  // A null script is recorded as an empty string; the completion result is always the JSON "null".
  executed.push_back(script ? script : L"");
  Com<ICoreWebView2ExecuteScriptCompletedHandler> done(handler);
  later([done] {
    if (done) done->Invoke(S_OK, L"null");
  });
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (closed) return kClosed;
  // Posted messages are only recorded in received; no page handler sees them.
  received.push_back(text ? text : L"");
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  if (closed) return kClosed;
  received.push_back(json ? json : L"");
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR const uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT const) {
  // Filters are only recorded; the context is ignored, and request fires WebResourceRequested for
  // every URI whatever the filters say.
  filters.push_back(uri ? uri : L"");
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(LPCWSTR const uri,
                                                                     COREWEBVIEW2_WEB_RESOURCE_CONTEXT const,
                                                                     COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS const) {
  filters.push_back(uri ? uri : L"");
  return S_OK;
}

// The event fires synchronously; handlers set args->response, which answer_of reads back.
Answer WebView::request(const std::wstring& uri, const std::wstring& method) {
  auto args = make<ResourceArgs>();
  args->request->uri = uri;
  args->request->method = method;
  WebResourceRequested.fire(static_cast<ICoreWebView2*>(this), args.get());
  return answer_of(*args.get());
}

void WebView::message(const std::wstring& from, const std::wstring& text) {
  auto args = make<WebMessageArgs>();
  args->source = from;
  args->text = text;
  WebMessageReceived.fire(static_cast<ICoreWebView2*>(this), args.get());
}

PermissionDecision WebView::permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind) {
  auto args = make<PermissionArgs>();
  args->uri = uri;
  args->kind = kind;
  PermissionRequested.fire(static_cast<ICoreWebView2*>(this), args.get());
  return {args->state, args->saves_in_profile != FALSE};
}

bool WebView::screen_capture_cancelled(const std::wstring& frame_source) {
  auto args = make<ScreenCaptureArgs>();
  args->frame->source = frame_source;
  ScreenCaptureStarting.fire(static_cast<ICoreWebView2*>(this), args.get());
  return args->cancel;
}

bool WebView::new_window_handled(const std::wstring& uri, bool by_user) {
  auto args = make<NewWindowArgs>();
  args->uri = uri;
  args->user = by_user;
  NewWindowRequested.fire(static_cast<ICoreWebView2*>(this), args.get());
  return args->handled;
}

bool WebView::navigation_cancelled(const std::wstring& uri, bool by_user, bool in_frame) {
  auto args = make<NavigationArgs>();
  args->uri = uri;
  args->user = by_user;
  (in_frame ? FrameNavigationStarting : NavigationStarting).fire(static_cast<ICoreWebView2*>(this), args.get());
  // Only a top-level navigation that no handler cancelled moves source; frame navigations leave it
  // unchanged.
  if (!args->cancel && !in_frame) source = uri;
  return args->cancel;
}

Download WebView::download(const std::wstring& uri, const std::wstring& suggested_path, const std::string& bytes,
                           bool finished) {
  auto args = make<DownloadArgs>();
  args->operation->uri = uri;
  args->result_path = suggested_path;
  DownloadStarting.fire(static_cast<ICoreWebView2*>(this), args.get());
  // A cancelled download returns before any file is written, with written_to left empty.
  Download download{args->cancel != FALSE, args->handled != FALSE, {}};
  if (download.cancelled) return download;
  // The real web view overwrites the path it is given.
  download.written_to = args->result_path;
  // Writes to whatever result_path the handlers left, which may differ from suggested_path.
  std::ofstream(std::filesystem::path(args->result_path), std::ios::binary | std::ios::trunc) << bytes;
  args->operation->result_path = args->result_path;
  // Recorded in start order even when the download stays unfinished.
  downloads.push_back(args->operation);
  if (!finished) return download;
  // A finished download switches to completed and fires the operation's state_changed handlers
  // with null args.
  args->operation->state = COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED;
  args->operation->state_changed.fire(static_cast<ICoreWebView2DownloadOperation*>(args->operation.get()),
                                      static_cast<IUnknown*>(nullptr));
  return download;
}

}  // namespace standin
