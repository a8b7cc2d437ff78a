// The stand-in for WebView2Loader.dll: the loader's two entry points the
// backend uses, an environment and controllers that make stand-in web views
// (each drawing into a child window of its own), and the control a test
// drives them with.
#include <memory>

#include "web_view.hpp"

namespace standin {
namespace {

constexpr wchar_t kPageClass[] = L"StandInPage";
constexpr wchar_t kTaskClass[] = L"StandInTasks";
// A private message id for posted tasks. Values from WM_APP upward are free for an application's
// own use.
constexpr UINT kRunTask = WM_APP + 7;

// Finds the DLL's own module from the address of this function without adding a reference, so its
// classes and windows are registered under the DLL's instance.
HMODULE self_module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&self_module), &module);
  return module;
}

// Runs one task queued by later. lparam carries a heap std::function, and the unique_ptr deletes
// it after the call, even if the task throws.
LRESULT CALLBACK task_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunTask) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
  (*task)();
  return 0;
}

// The page as the stand-in draws it: a plain panel naming the document.
LRESULT CALLBACK page_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only painting is handled; every other message goes to the default procedure.
  if (message != WM_PAINT) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(hwnd, &paint);
  RECT r;
  ::GetClientRect(hwnd, &r);
  // The brush is deleted right after FillRect, since nothing else uses it.
  HBRUSH panel = ::CreateSolidBrush(RGB(24, 20, 38));
  ::FillRect(dc, &r, panel);
  ::DeleteObject(panel);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(200, 190, 255));
  ::DrawTextW(dc, L"stand-in web view", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::EndPaint(hwnd, &paint);
  return 0;
}

// On first use only, it registers both window classes and makes a message-only window
// (HWND_MESSAGE) whose messages run later's tasks. A window's messages go to the thread that
// created it, so tasks run on the thread that first calls this.
HWND task_window() {
  static HWND window = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = task_proc;
    wc.hInstance = self_module();
    wc.lpszClassName = kTaskClass;
    ::RegisterClassExW(&wc);
    // Reuses wc for the page class, changing only the procedure, the name and the cursor.
    wc.lpfnWndProc = page_proc;
    wc.lpszClassName = kPageClass;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassExW(&wc);
    return ::CreateWindowExW(0, kTaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, self_module(), nullptr);
  }();
  return window;
}

class Controller : public Object<StubICoreWebView2Controller4> {
 public:
  Controller(HWND parent, Com<WebView> view) : view_(std::move(view)) {
    task_window();  // the page's class is registered with it
    // The page starts at zero size until put_Bounds moves it.
    page_ = ::CreateWindowExW(0, kPageClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                              nullptr, self_module(), nullptr);
  }
  // Destroying the controller also destroys its page window through Close.
  ~Controller() override { Close(); }

  HWND page() const { return page_; }
  const Com<WebView>& view() const { return view_; }
  BOOL allow_external_drop = TRUE;
  BOOL visible = TRUE;
  RECT bounds{};
  // Opaque white is the starting background colour.
  COREWEBVIEW2_COLOR background{255, 255, 255, 255};

  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override {
    if (!value) return E_POINTER;
    if (!view_) return E_UNEXPECTED;
    // Once the web view has closed, calls like this return kClosed, while the getters that follow
    // still report the stored values.
    if (view_->closed) return kClosed;
    view_->AddRef();
    *value = view_.get();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override {
    if (view_->closed) return kClosed;
    bounds = value;
    // Resizes the page to the new rectangle. For example, {10,20,110,220} gives a 100 by 200
    // window at (10,20).
    if (page_) ::MoveWindow(page_, value.left, value.top, value.right - value.left, value.bottom - value.top, TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override { return give(bounds, value); }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    if (view_->closed) return kClosed;
    visible = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override { return give(visible, value); }
  // "It will fail for colors with alpha values that don't equal 0 or 255".
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override {
    if (view_->closed) return kClosed;
    // Only fully transparent or fully opaque colours are kept. An alpha of 128 returns
    // E_INVALIDARG and leaves the background unchanged.
    if (value.A != 0 && value.A != 255) return E_INVALIDARG;
    background = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override {
    return give(background, value);
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override { return allow_external_drop = value, S_OK; }
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override { return give(allow_external_drop, value); }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
    return view_->closed ? kClosed : S_OK;
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return view_->closed ? kClosed : S_OK; }
  // Destroys only a live window and then clears page_, so an explicit Close followed by the
  // destructor's call does nothing the second time.
  HRESULT STDMETHODCALLTYPE Close() override {
    if (page_ && ::IsWindow(page_)) ::DestroyWindow(page_);
    page_ = nullptr;
    return S_OK;
  }

 private:
  Com<WebView> view_;
  HWND page_ = nullptr;
};

// Process-wide record of what the loader was asked for and of the last controller, shared by the
// exported functions and the Control; reset replaces it whole.
struct State {
  std::wstring profile_folder, browser_arguments;
  int environments = 0;
  Com<Controller> controller;  // the one made last
  int made = 0;
  std::function<void()> after_load;
  // Counts down by one for each response refused.
  int responses_refused = 0;  // still to refuse
};

State& state() {
  static State s;
  return s;
}

class Environment : public Object<StubICoreWebView2Environment> {
 public:
  // Set by Control::process_failed when the browser process ends.
  bool browser_gone = false;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    // Its browser process is gone, and nothing starts one again for it.
    if (browser_gone) return kClosed;
    Com<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done(handler);
    Com<Environment> self(this);
    // The controller is made and handed over on a later turn of the message loop, and
    // state().controller points to it before the backend's handler sees it.
    later([self, parent, done] {
      auto controller = make<Controller>(parent, make<WebView>(self.get()));
      state().controller = controller;
      ++state().made;
      done->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override {
    if (!out) return E_POINTER;
    // The runtime is reported to refuse a response without a reason phrase.
    if (!reason || !*reason) return E_INVALIDARG;
    // Checked after the reason: an empty reason fails without using up a refusal.
    if (state().responses_refused > 0) {
      --state().responses_refused;
      return E_OUTOFMEMORY;
    }
    auto response = make<ResourceResponse>();
    response->status = status;
    response->reason = reason ? reason : L"";
    response->headers = headers ? headers : L"";
    // Copies the stream into body in 4096-byte chunks until Read fails or returns nothing; 10000
    // bytes arrive as 4096, 4096 and 1808. A null stream leaves the body empty.
    char chunk[4096];
    ULONG read = 0;
    while (content && SUCCEEDED(content->Read(chunk, sizeof(chunk), &read)) && read > 0) {
      response->body.append(chunk, read);
    }
    // The reference is added for the caller before the local Com goes out of scope.
    response->AddRef();
    *out = response.get();
    return S_OK;
  }
};

// The web view of the last controller, or null before any was made or after reset; the Control's
// queries fall back to defaults when it is null.
WebView* current() {
  const auto& controller = state().controller;
  return controller ? controller->view().get() : nullptr;
}

class ControlImpl final : public Control {
 public:
  // Drops all recorded state, including the last controller.
  void reset() override { state() = State{}; }
  void after_load(std::function<void()> hook) override { state().after_load = std::move(hook); }
  std::wstring profile_folder() override { return state().profile_folder; }
  std::wstring browser_arguments() override { return state().browser_arguments; }
  int environments() override { return state().environments; }
  int web_views() override { return state().made; }
  HWND page_window() override { return state().controller ? state().controller->page() : nullptr; }
  std::wstring source() override { return current() ? current()->source : L""; }
  // decltype(history()) names std::vector<std::wstring>, so each of these queries returns an empty
  // list when there is no web view.
  std::vector<std::wstring> history() override { return current() ? current()->history : decltype(history()){}; }
  std::vector<std::wstring> document_scripts() override { return current() ? current()->scripts : decltype(history()){}; }
  std::vector<std::wstring> resource_filters() override { return current() ? current()->filters : decltype(history()){}; }
  std::map<std::wstring, BOOL> settings() override {
    return current() ? current()->settings->values : std::map<std::wstring, BOOL>{};
  }
  std::wstring user_agent() override { return current() ? current()->settings->user_agent : L""; }
  // Without a controller this reports TRUE, the starting value of a new controller's
  // allow_external_drop.
  BOOL allow_external_drop() override { return state().controller ? state().controller->allow_external_drop : TRUE; }
  BOOL visible() override { return state().controller ? state().controller->visible : FALSE; }
  RECT bounds() override { return state().controller ? state().controller->bounds : RECT{}; }
  COREWEBVIEW2_COLOR background_color() override {
    return state().controller ? state().controller->background : COREWEBVIEW2_COLOR{255, 255, 255, 255};
  }
  ICoreWebView2* view() override { return current(); }
  ICoreWebView2Environment* environment() override { return current() ? current()->environment() : nullptr; }
  void refuse_responses(int count) override { state().responses_refused = count; }
  Answer request(const std::wstring& uri, const std::wstring& method) override {
    return current() ? current()->request(uri, method) : Answer{};
  }
  Answer document() override { return current() ? current()->document : Answer{}; }
  void post_message(const std::wstring& source, const std::wstring& text) override {
    if (current()) current()->message(source, text);
  }
  std::vector<std::wstring> received() override { return current() ? current()->received : decltype(history()){}; }
  std::vector<std::wstring> executed() override { return current() ? current()->executed : decltype(history()){}; }
  PermissionDecision permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind) override {
    return current() ? current()->permission(uri, kind) : PermissionDecision{};
  }
  bool screen_capture_cancelled(const std::wstring& frame_source) override {
    return current() && current()->screen_capture_cancelled(frame_source);
  }
  bool new_window_handled(const std::wstring& uri, bool by_user) override {
    return current() && current()->new_window_handled(uri, by_user);
  }
  bool navigation_cancelled(const std::wstring& uri, bool by_user, bool in_frame) override {
    return current() && current()->navigation_cancelled(uri, by_user, in_frame);
  }
  Download download(const std::wstring& uri, const std::wstring& suggested_path, const std::string& bytes) override {
    return current() ? current()->download(uri, suggested_path, bytes, true) : Download{};
  }
  Download start_download(const std::wstring& uri, const std::wstring& suggested_path,
                          const std::string& partial_bytes) override {
    return current() ? current()->download(uri, suggested_path, partial_bytes, false) : Download{};
  }
  std::vector<std::wstring> cancelled_downloads() override {
    std::vector<std::wstring> uris;
    if (!current()) return uris;
    for (const auto& operation : current()->downloads) {
      // Only downloads cancelled by the user count, listed in the order they appear in downloads.
      if (operation->interrupt_reason == COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED) {
        uris.push_back(operation->uri);
      }
    }
    return uris;
  }
  void navigate(const std::wstring& uri) override {
    if (current()) current()->load(uri);
  }
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) override {
    WebView* view = current();
    if (!view) return;
    // Only the stand-in's environment makes its web views.
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
      // Marking the environment makes it refuse to create any further controllers.
      static_cast<Environment*>(view->environment())->browser_gone = true;
    }
    view->process_failed(kind);
    // Closed with the browser process: the page's window goes too.
    if (view->closed) state().controller->Close();
  }
};

}  // namespace

// The hook is taken out with exchange, so it runs only once, and it is posted through later rather
// than run inside the load.
void document_loaded() {
  if (auto hook = std::exchange(state().after_load, nullptr)) later(std::move(hook));
}

// Moves the task to the heap and sends its pointer in lparam; task_proc runs the task and deletes
// it.
void later(std::function<void()> task) {
  ::PostMessageW(task_window(), kRunTask, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

}  // namespace standin

extern "C" {

// A single Control for the whole process, returned to every caller.
__declspec(dllexport) standin::Control* standin_control() {
  static standin::ControlImpl control;
  return &control;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  if (!version) return E_POINTER;
  *version = weft::win32::give_string(L"0.0.0.0 stand-in");
  return S_OK;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // A null handler is refused before any state is recorded.
  if (!handler) return E_POINTER;
  auto& s = standin::state();
  // Each call is counted, and the profile folder and arguments are overwritten with the values of
  // this last request.
  ++s.environments;
  s.profile_folder = user_data_folder ? user_data_folder : L"";
  LPWSTR arguments = nullptr;
  // If the options give no arguments, the value recorded by an earlier call stays.
  if (options && SUCCEEDED(options->get_AdditionalBrowserArguments(&arguments))) {
    s.browser_arguments = weft::win32::take_string(arguments);
  }
  weft::win32::Com<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(handler);
  // As with controllers, a new environment is made and handed over on a later turn of the message
  // loop.
  standin::later([done] {
    auto environment = standin::make<standin::Environment>();
    done->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

}  // extern "C"
