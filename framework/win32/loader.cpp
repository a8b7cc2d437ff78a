/*
 * Finds the loader DLL beside the executable and resolves its two entry points; runtime_version
 * and create_environment call through those pointers, so load must succeed first.
 */
#include "win32/loader.hpp"

#include "win32/com.hpp"
#include "win32/missing_runtime.hpp"
#include "win32/utf.hpp"

namespace weft::win32 {

std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  // Doubles the buffer until the path fits: a result as long as the buffer means the path was cut
  // short.
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Keeps everything up to and including the last separator; with none, npos + 1 wraps to 0 and
  // the result is empty.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

Result<Loader> Loader::load() {
  const std::wstring path = program_folder() + L"WebView2Loader.dll";
  // The module is never freed, so the resolved entry points stay valid for the process.
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return fail("the web view's loader " + to_utf8(path) + " cannot be loaded: " + last_error_text());
  Loader loader;
  loader.create_ = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(::GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
  loader.version_ = reinterpret_cast<RuntimeVersion>(
      reinterpret_cast<void*>(::GetProcAddress(module, "GetAvailableCoreWebView2BrowserVersionString")));
  if (!loader.create_ || !loader.version_) return fail("the web view's loader " + to_utf8(path) + " is not one");
  return loader;
}

Result<std::wstring> Loader::runtime_version() const {
  LPWSTR version = nullptr;
  // A null first argument asks for the installed runtime rather than one in a given browser
  // folder.
  const HRESULT hr = version_(nullptr, &version);
  std::wstring found = take_string(version);
  // Older loaders answer S_OK and no version when none is installed.
  if (FAILED(hr) || found.empty()) return fail(missing_runtime_reason());
  return found;
}

HRESULT Loader::create_environment(const std::wstring& data_folder, ICoreWebView2EnvironmentOptions* options,
                                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  return create_(nullptr, data_folder.c_str(), options, done);
}

}  // namespace weft::win32
