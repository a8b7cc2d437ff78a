/*
 * Builds the two texts for a missing runtime, one for the user that names the program and one that
 * the start fails with, and shows the user's text on the error output or in a box.
 */
#include "win32/missing_runtime.hpp"

#include <cstdio>

#include "win32/fatal_notice.hpp"

namespace weft::win32 {

std::string missing_runtime_notice(const std::string& app_name) {
  return "Не найдена среда выполнения Microsoft Edge WebView2, без которой " + app_name +
         " не может работать. Установите её с сайта Microsoft: " + kRuntimeDownloadPage;
}

std::string missing_runtime_reason() {
  return std::string("the Microsoft Edge WebView2 Runtime is not installed; it is available from ") +
         kRuntimeDownloadPage;
}

void tell_missing_runtime(const std::string& app_name) {
  const std::string notice = missing_runtime_notice(app_name);
  // With no error output, the box is the only place the user sees the notice.
  if (!has_error_output()) return show_error_box(app_name, notice);
  write_error_line(notice);
}

}  // namespace weft::win32
