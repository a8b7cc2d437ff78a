#pragma once
// A folder the system knows by its id (the download folder, local app data),
// made if missing; empty where the system has none.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace weft::win32 {

inline std::wstring known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT hr = ::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path);
  std::wstring folder = SUCCEEDED(hr) && path ? path : L"";
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace weft::win32
