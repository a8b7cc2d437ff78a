#pragma once
// The stand-in's web view: it keeps the backend's handlers and settings,
// records what the backend asks of it, and raises the events a page would.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "args.hpp"
#include "control.hpp"

namespace standin {

struct Settings : Object<StubICoreWebView2Settings6> {
  std::map<std::wstring, BOOL> values;
  std::wstring user_agent;
  HRESULT set(const wchar_t* name, BOOL value) {
    values[name] = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL v) override { return set(L"IsScriptEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL v) override { return set(L"IsWebMessageEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL v) override {
    return set(L"AreDefaultScriptDialogsEnabled", v);
  }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL v) override { return set(L"IsStatusBarEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL v) override { return set(L"AreDevToolsEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL v) override {
    return set(L"AreDefaultContextMenusEnabled", v);
  }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL v) override { return set(L"IsZoomControlEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL v) override {
    return set(L"AreBrowserAcceleratorKeysEnabled", v);
  }
  HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL v) override { return set(L"IsGeneralAutofillEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL v) override {
    return set(L"IsPasswordAutosaveEnabled", v);
  }
  HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL v) override { return set(L"IsPinchZoomEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL v) override {
    return set(L"IsSwipeNavigationEnabled", v);
  }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR v) override {
    user_agent = v ? v : L"";
    return S_OK;
  }
};

// What a closed web view's methods answer: "After running Close, all methods fail".
constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

#define STANDIN_EVENTS(X)                                                 \
  X(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)      \
  X(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler) \
  X(ContentLoading, ICoreWebView2ContentLoadingEventHandler)              \
  X(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)      \
  X(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)      \
  X(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)    \
  X(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)  \
  X(DownloadStarting, ICoreWebView2DownloadStartingEventHandler)          \
  X(ScreenCaptureStarting, ICoreWebView2ScreenCaptureStartingEventHandler) \
  X(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)

class WebView : public Object<StubICoreWebView2_27> {
 public:
  explicit WebView(ICoreWebView2Environment* environment) : environment_(environment) {}
  ICoreWebView2Environment* environment() const { return environment_.get(); }

  // What the stand-in's control reads and raises.
  Com<Settings> settings = make<Settings>();
  std::wstring source;
  std::vector<std::wstring> history, scripts, filters, received, executed;
  Answer document;
  Answer request(const std::wstring& uri, const std::wstring& method);
  void message(const std::wstring& source, const std::wstring& text);
  PermissionDecision permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind);
  bool screen_capture_cancelled(const std::wstring& frame_source);
  bool new_window_handled(const std::wstring& uri, bool by_user);
  bool navigation_cancelled(const std::wstring& uri, bool by_user, bool in_frame);
  // A download of uri whose bytes the web view has written when it returns;
  // finished: then it is complete, else it stays in progress.
  Download download(const std::wstring& uri, const std::wstring& suggested_path, const std::string& bytes,
                    bool finished);
  std::vector<Com<DownloadOperation>> downloads;  // as they started
  // Loads uri as the top-level document, later; html: a document given as text instead.
  void load(const std::wstring& uri, std::optional<std::wstring> html = std::nullopt);
  // A process failure as the reference text says it shows (see Control::process_failed).
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  // "The WebView automatically moves to the Closed state": its methods fail
  // and "the WebView releases the associated references to any associated
  // event handlers".
  void close();
  bool closed = false;

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return closed ? kClosed : give(source, value); }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR const uri,
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT const) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR const uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT const, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS const) override;

#define STANDIN_EVENT(Name, Handler)                                               \
  Handlers<Handler> Name;                                                          \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* h, EventRegistrationToken* t) override { \
    return closed ? kClosed : Name.add(h, t);                                      \
  }                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken t) override { return Name.remove(t); }
  STANDIN_EVENTS(STANDIN_EVENT)
#undef STANDIN_EVENT

 private:
  Com<ICoreWebView2Environment> environment_;
  int scripts_added_ = 0;
};

}  // namespace standin
