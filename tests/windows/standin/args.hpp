#pragma once
// The event arguments and small objects the stand-in hands to the backend,
// each keeping what the backend set on it for the stand-in to read back.
#include <string>
#include <vector>

#include "objects.hpp"

namespace standin {

using weft::win32::give_string;

// Hands text to a COM out parameter through give_string; a null out pointer returns E_POINTER and
// makes nothing.
inline HRESULT give(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = give_string(text);
  return S_OK;
}

// Scalar counterpart with the same E_POINTER rule. A call with a std::wstring and an LPWSTR*
// deduces two different types for T, so deduction fails and only the string overload above can
// match.
template <class T>
HRESULT give(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// The test fills source and text before firing the event; both getters return them as set.
struct WebMessageArgs : Object<StubICoreWebView2WebMessageReceivedEventArgs> {
  std::wstring source, text;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return give(source, value); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override { return give(text, value); }
};

struct NavigationArgs : Object<StubICoreWebView2NavigationStartingEventArgs> {
  std::wstring uri;
  BOOL user = FALSE, redirected = FALSE, cancel = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give(uri, value); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return give(user, value); }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { return give(redirected, value); }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return give(cancel, value); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override { return cancel = value, S_OK; }
};

struct NewWindowArgs : Object<StubICoreWebView2NewWindowRequestedEventArgs> {
  std::wstring uri;
  // handled is read back after the event to report whether the backend took the new window on
  // itself.
  BOOL user = FALSE, handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give(uri, value); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return give(user, value); }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return give(handled, value); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { return handled = value, S_OK; }
};

struct PermissionArgs : Object<StubICoreWebView2PermissionRequestedEventArgs3> {
  std::wstring uri;
  // kind is unknown and state DEFAULT until the test sets the kind and the handler answers through
  // put_State.
  COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  // "The permission state set from the PermissionRequested event is saved in
  // the profile by default".
  BOOL saves_in_profile = TRUE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give(uri, value); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override { return give(kind, value); }
  // Every permission request here reports itself as user-initiated, whatever else the test set.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return give(BOOL(TRUE), value); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_PERMISSION_STATE* value) override { return give(state, value); }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override { return state = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_SavesInProfile(BOOL* value) override { return give(saves_in_profile, value); }
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL value) override { return saves_in_profile = value, S_OK; }
};

struct FrameInfo : Object<StubICoreWebView2FrameInfo> {
  std::wstring source;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return give(source, value); }
  // Frame names are not tracked, so a default-constructed wstring is handed out.
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override { return give(std::wstring(), value); }
};

struct ScreenCaptureArgs : Object<StubICoreWebView2ScreenCaptureStartingEventArgs> {
  // Each capture event gets its own frame info, made with it, whose source the test fills before
  // firing.
  Com<FrameInfo> frame = make<FrameInfo>();
  BOOL cancel = FALSE, handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return give(cancel, value); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override { return cancel = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return give(handled, value); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { return handled = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_OriginalSourceFrameInfo(ICoreWebView2FrameInfo** value) override {
    if (!value) return E_POINTER;
    // The reference is added before the pointer is handed out, so the caller owns a reference of
    // its own to release.
    frame->AddRef();
    *value = frame.get();
    return S_OK;
  }
};

struct ResourceRequest : Object<StubICoreWebView2WebResourceRequest> {
  // method starts as GET, matching the default of Control::request.
  std::wstring uri, method = L"GET";
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give(uri, value); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override { return give(method, value); }
};

struct ResourceResponse : Object<StubICoreWebView2WebResourceResponse> {
  int status = 0;
  std::wstring reason, headers;
  std::string body;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override { return give(status, value); }
};

struct ResourceArgs : Object<StubICoreWebView2WebResourceRequestedEventArgs> {
  Com<ResourceRequest> request = make<ResourceRequest>();
  // Stays empty until the backend's handler calls put_Response, so a request nobody answered can
  // be told apart from one that was answered.
  Com<ICoreWebView2WebResourceResponse> response;
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** value) override {
    if (!value) return E_POINTER;
    request->AddRef();
    *value = request.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
    // Replaces any earlier response with the pointer the backend passed.
    response = Com<ICoreWebView2WebResourceResponse>(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) override {
    // Every request reports the document context, whatever its uri.
    return give(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, value);
  }
};

struct ContentLoadingArgs : Object<StubICoreWebView2ContentLoadingEventArgs> {
  BOOL error_page = FALSE;
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override { return give(error_page, value); }
};

struct ProcessFailedArgs : Object<StubICoreWebView2ProcessFailedEventArgs> {
  // Defaults to a render process exit unless the test picks another kind.
  COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* value) override {
    return give(kind, value);
  }
};

struct DownloadOperation : Object<StubICoreWebView2DownloadOperation> {
  std::wstring uri, result_path;
  COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON interrupt_reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  Handlers<ICoreWebView2StateChangedEventHandler> state_changed;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give(uri, value); }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override { return give(result_path, value); }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) override { return give(state, value); }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) override {
    return give(interrupt_reason, value);
  }
  // "Cancels the download": it is interrupted as the user's, and the host is
  // told later. The reference says nothing of the file written so far: it stays.
  HRESULT STDMETHODCALLTYPE Cancel() override {
    // Only an in-progress download changes. A second Cancel, or one after completion, returns S_OK
    // and fires nothing.
    if (state != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return S_OK;
    state = COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED;
    interrupt_reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED;
    // self is captured by value, so the queued task fires on this operation after Cancel has
    // returned.
    Com<DownloadOperation> self(this);
    // Because it fires on a later turn, the backend's state-changed handler never runs inside its
    // own Cancel call.
    later([self] {
      // The sender is the operation seen through its interface; the args pointer is null.
      self->state_changed.fire(static_cast<ICoreWebView2DownloadOperation*>(self.get()),
                               static_cast<IUnknown*>(nullptr));
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                             EventRegistrationToken* token) override {
    return state_changed.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override {
    return state_changed.remove(token);
  }
};

struct DownloadArgs : Object<StubICoreWebView2DownloadStartingEventArgs> {
  Com<DownloadOperation> operation = make<DownloadOperation>();
  // result_path starts as the suggested path; the backend may replace it, and the bytes go to
  // whatever it holds afterwards.
  std::wstring result_path;
  BOOL cancel = FALSE, handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** value) override {
    if (!value) return E_POINTER;
    operation->AddRef();
    *value = operation.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return give(cancel, value); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override { return cancel = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override { return give(result_path, value); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override {
    // A null path is stored as an empty string, not dereferenced.
    result_path = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return give(handled, value); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { return handled = value, S_OK; }
};

}  // namespace standin
