// A text/uri-list as any program that owns the clipboard may offer it, read
// into the paths a paste would open (nothing is opened here): at most the
// bound of them, each once, each an absolute local path that its own file:
// address names again, and nothing taken from after a NUL.
#include <glib.h>

#include <cstdint>
#include <set>
#include <string>

#include "gtk/pasted_files.hpp"

namespace {

void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> paths = weft::gtk::pasted_paths(list);
  require(paths.size() <= weft::gtk::kMaxPastedFiles);
  require(std::set<std::string>(paths.begin(), paths.end()).size() == paths.size());
  std::string again;  // the paths' own addresses, as a list
  for (const std::string& path : paths) {
    require(!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos);
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    require(uri != nullptr);
    again.append(uri).append("\r\n");
    g_free(uri);
  }
  require(weft::gtk::pasted_paths(again) == paths);
  if (const size_t nul = list.find('\0'); nul != std::string_view::npos) {
    require(weft::gtk::pasted_paths(list.substr(0, nul)) == paths);
  }
  return 0;
}
