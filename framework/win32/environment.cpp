/*
 * Starts the web view's runtime environment with fixed browser arguments and an options object of
 * its own. start_environment calls the loader asynchronously and reports an environment or an
 * error to done. make_environment turns this into a blocking call by pumping the thread's messages
 * until the result arrives or the message loop ends.
 */
#include "win32/environment.hpp"

#include <memory>
#include <optional>

#include "win32/utf.hpp"

namespace weft::win32 {

const wchar_t* const kBrowserArguments =
    L"--autoplay-policy=no-user-gesture-required --disable-background-timer-throttling "
    L"--disable-renderer-backgrounding --disable-backgrounding-occluded-windows";

namespace {

// Getters hand out copies for the SDK to free, and setters store the value, treating null as
// empty.
class Options final : public Unknown<ICoreWebView2EnvironmentOptions> {
 public:
  Options() : Unknown(IID_ICoreWebView2EnvironmentOptions) {}
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return give(arguments_, value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override { return keep(arguments_, value); }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return give(language_, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return keep(language_, value); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override { return give(target_, value); }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override { return keep(target_, value); }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = sso_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    sso_ = allow;
    return S_OK;
  }

 private:
  static HRESULT give(const std::wstring& text, LPWSTR* value) {
    if (!value) return E_POINTER;
    *value = give_string(text);
    // A null copy means that the allocation failed.
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT keep(std::wstring& text, LPCWSTR value) {
    text = value ? value : L"";
    return S_OK;
  }

  std::wstring arguments_ = kBrowserArguments;
  std::wstring language_;
  // The runtime must be at least as new as the SDK this program was built with.
  std::wstring target_ = WEFT_WEBVIEW2_TARGET_VERSION;
  BOOL sso_ = FALSE;
};

std::string hresult_text(HRESULT hr) { return error_text(static_cast<unsigned long>(hr)); }

}  // namespace

void start_environment(const Loader& loader, const std::wstring& profile_folder, EnvironmentMade done) {
  Com<ICoreWebView2EnvironmentOptions> options(new Options, false);
  // done is shared so that the completion handler, which outlives this call, and the immediate
  // failure path below can both reach it.
  auto shared = std::make_shared<EnvironmentMade>(std::move(done));
  auto completed = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [shared](HRESULT hr, ICoreWebView2Environment* environment) -> HRESULT {
        if (FAILED(hr) || !environment) {
          (*shared)(fail("the web view cannot be started: " + hresult_text(FAILED(hr) ? hr : E_POINTER)));
        } else {
          (*shared)(Com<ICoreWebView2Environment>(environment));
        }
        // The result goes to done, so the handler always answers S_OK.
        return S_OK;
      });
  const HRESULT started = loader.create_environment(profile_folder, options.get(), completed.get());
  if (FAILED(started)) (*shared)(fail("the web view cannot be started: " + hresult_text(started)));
}

Result<Com<ICoreWebView2Environment>> make_environment(const Loader& loader, const std::wstring& profile_folder) {
  // The optional stays empty until done runs. It is shared so that the callback's copy stays valid
  // whenever it is called.
  auto outcome = std::make_shared<std::optional<Result<Com<ICoreWebView2Environment>>>>();
  start_environment(loader, profile_folder, [outcome](Result<Com<ICoreWebView2Environment>> made) {
    *outcome = std::move(made);
  });
  MSG message;
  // GetMessageW returns 0 on WM_QUIT and -1 on error. Either one ends the loop, which leaves the
  // outcome empty.
  while (!*outcome && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (!*outcome) return fail("the program was asked to end before its web view was ready");
  return std::move(**outcome);
}

}  // namespace weft::win32
