#pragma once
// The web view's SDK header. Its IIDs are defined in it (selectany), and
// mingw's compiler has no __uuidof for its interfaces: every query names the
// IID_ constant.
#include <windows.h>

#include <WebView2.h>
