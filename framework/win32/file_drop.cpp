/*
 * Lets a window take shell drops and turns each drop handle into UTF-8 paths, letting the handle
 * go afterward.
 */
#include "win32/file_drop.hpp"

#include "win32/utf.hpp"

namespace weft::win32 {

void take_file_drops(HWND window) { ::DragAcceptFiles(window, TRUE); }

std::vector<std::string> dropped_files(HDROP drop) {
  std::vector<std::string> paths;
  // Index 0xFFFFFFFF asks for the count; the length queries leave out the terminator, hence the
  // extra character that is trimmed after.
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    ::DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    if (!path.empty()) paths.push_back(to_utf8(path));
  }
  ::DragFinish(drop);
  return paths;
}

}  // namespace weft::win32
