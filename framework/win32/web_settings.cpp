/*
 * Sets a new web view's settings from the window's options, querying each newer settings interface
 * and skipping it when the runtime lacks it.
 */
#include "win32/web_settings.hpp"

#include "win32/com.hpp"
#include "win32/utf.hpp"

namespace weft::win32 {

void apply_web_settings(ICoreWebView2* view, const WebViewOptions& options) {
  Com<ICoreWebView2Settings> settings;
  // Without settings nothing is changed, the theme included.
  if (FAILED(view->get_Settings(settings.put())) || !settings) return;
  // On whatever the options say: the page's invocations travel as web messages.
  settings->put_IsWebMessageEnabled(TRUE);
  settings->put_IsScriptEnabled(options.javascript);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDevToolsEnabled(options.devtools);
  settings->put_IsZoomControlEnabled(options.zoom_hotkeys);
  // An empty user agent keeps the runtime's own.
  if (auto s2 = settings.query<ICoreWebView2Settings2>(IID_ICoreWebView2Settings2); s2 && !options.user_agent.empty()) {
    s2->put_UserAgent(to_utf16(options.user_agent).c_str());
  }
  // Find, print, reload, zoom and developer-tools keys: a developer's tools only.
  if (auto s3 = settings.query<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3)) {
    s3->put_AreBrowserAcceleratorKeysEnabled(options.devtools);
  }
  if (auto s4 = settings.query<ICoreWebView2Settings4>(IID_ICoreWebView2Settings4)) {
    s4->put_IsGeneralAutofillEnabled(options.autofill);
    // Passwords are never offered for saving, whatever the options.
    s4->put_IsPasswordAutosaveEnabled(FALSE);
  }
  if (auto s5 = settings.query<ICoreWebView2Settings5>(IID_ICoreWebView2Settings5)) {
    s5->put_IsPinchZoomEnabled(options.zoom_hotkeys);
  }
  if (auto s6 = settings.query<ICoreWebView2Settings6>(IID_ICoreWebView2Settings6)) {
    s6->put_IsSwipeNavigationEnabled(FALSE);
  }
  // An empty theme leaves the color scheme untouched.
  if (options.theme.empty()) return;
  auto view13 = Com<ICoreWebView2>(view).query<ICoreWebView2_13>(IID_ICoreWebView2_13);
  Com<ICoreWebView2Profile> profile;
  if (!view13 || FAILED(view13->get_Profile(profile.put())) || !profile) return;
  // The scheme is set on the profile, not the view; any theme other than "dark" or "light" maps to
  // the system's (AUTO).
  profile->put_PreferredColorScheme(options.theme == "dark"    ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                    : options.theme == "light" ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT
                                                               : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO);
}

}  // namespace weft::win32
