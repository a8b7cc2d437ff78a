#pragma once
// What the user is told when the web view's runtime is not installed: where
// it comes from, in Russian as the rest of the program speaks, in a message
// box or, where there is an error output, on it beside the English line that
// ends the start.
#include <string>

namespace weft::win32 {

// Where the runtime is to be had.
inline constexpr char kRuntimeDownloadPage[] = "https://developer.microsoft.com/microsoft-edge/webview2/";

// The Russian notice, naming the program.
std::string missing_runtime_notice(const std::string& app_name);
// The English reason the start fails with.
std::string missing_runtime_reason();
// Shows the notice in an error box titled app_name, or writes it as a line
// to the error output when there is one.
void tell_missing_runtime(const std::string& app_name);

}  // namespace weft::win32
