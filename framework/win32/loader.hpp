#pragma once
// The web view's loader, WebView2Loader.dll, taken from the program's own
// folder at run time: the executable imports system libraries only, and the
// SDK's static loader (an MSVC library) is not one mingw can link. Its full
// path is given, so no other folder on the search path can stand in for it.
#include <windows.h>

#include <string>

#include "win32/sdk.hpp"
#include "weft/result.hpp"

namespace weft::win32 {

class Loader {
 public:
  // The DLL and its entry points; kept loaded for the life of the process.
  static Result<Loader> load();

  // The version of the web view's runtime that the loader finds; an error
  // when there is none.
  Result<std::wstring> runtime_version() const;
  HRESULT create_environment(const std::wstring& data_folder, ICoreWebView2EnvironmentOptions* options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                     ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  using RuntimeVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  CreateEnvironment create_ = nullptr;
  RuntimeVersion version_ = nullptr;
};

// The folder the running program lies in, with a trailing backslash.
std::wstring program_folder();

}  // namespace weft::win32
