#pragma once
// The web view's environment: one per process, made before the first window,
// with a persistent profile and the browser switches that give the page what
// a browser tab in front would have (media without a gesture, full pace
// while the window is hidden).
#include <functional>
#include <string>

#include "win32/com.hpp"
#include "win32/loader.hpp"
#include "weft/result.hpp"

namespace weft::win32 {

// The browser's arguments this program runs the web view with.
extern const wchar_t* const kBrowserArguments;

using EnvironmentMade = std::function<void(Result<Com<ICoreWebView2Environment>> made)>;

// Asks the loader for an environment; done gets it, or why not, once (at
// once when the loader refuses to start).
void start_environment(const Loader& loader, const std::wstring& profile_folder, EnvironmentMade done);

// The same, waiting (dispatching this thread's messages meanwhile) until the
// loader has made the environment or failed to.
Result<Com<ICoreWebView2Environment>> make_environment(const Loader& loader, const std::wstring& profile_folder);

}  // namespace weft::win32
