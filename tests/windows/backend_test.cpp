// The Windows backend's own code under Wine, with the whole program around it
// (the shell, the core, the embedded assets): the stand-in web view beside
// this test takes the place of the system's, and each case drives it as a
// page would once the first document has loaded.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app_description.hpp"
#include "embedded_assets.hpp"
#include "shell.hpp"
#include "standin/control.hpp"
#include "win32/downloads.hpp"
#include "win32/loader.hpp"
#include "win32/local_assets.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"
#include "win32/win32_backend.hpp"

namespace {

namespace fs = std::filesystem;
using weft::win32::to_utf16;
using weft::win32::to_utf8;

constexpr const wchar_t* kOrigin = L"http://merovin.localhost";
constexpr const wchar_t* kPage = L"http://merovin.localhost/index.html";

standin::Control& page() {
  static standin::Control* control = [] {
    HMODULE module = ::LoadLibraryW((weft::win32::program_folder() + L"WebView2Loader.dll").c_str());
    auto get = reinterpret_cast<standin::Control* (*)()>(
        reinterpret_cast<void*>(::GetProcAddress(module, "standin_control")));
    if (!get) throw std::runtime_error("the stand-in web view is not beside the test");
    return get();
  }();
  return *control;
}

// Start at log-on is not what these cases are about.
class NoAutostart : public weft::Plugin {
 public:
  std::string name() const override { return "autostart"; }
  weft::Result<void> setup(const weft::PackageInfo&) override { return {}; }
  weft::Result<weft::Json> invoke(std::string_view, const weft::Json&) override { return weft::Json(false); }
};

// The program on the Windows backend. run() returns its exit code once the
// scenario (run when the first document has loaded) let it end.
struct Program {
  weft::win32::Win32Backend backend;
  std::vector<std::string> arguments{"C:\\Merovin\\merovin.exe"};
  std::function<void(weft::WindowConfig&)> change_window;  // to the main window's description

  Program() = default;
  Program(weft::win32::NotifyIcon notify, std::vector<std::string> arguments)
      : backend(notify), arguments(std::move(arguments)) {}

  int run(std::function<void(Program&)> scenario) {
    page().reset();
    page().after_load([this, scenario] { scenario(*this); });
    auto describe = [this](weft::EmbeddedAssetTable assets) {
      auto described = merovin::config::build_description(std::move(assets));
      if (described && change_window) change_window(described.value().windows.at(0));
      return described;
    };
    return merovin_app_lib::run_shell(merovin_app_lib::ShellStart{
        backend, arguments, merovin::config::embedded_assets(), describe, std::make_unique<NoAutostart>()});
  }

  // The native window of the program's one window.
  static HWND window() { return ::FindWindowW(L"WeftWindow", nullptr); }

  // The shell has (re)started: as it does, it tells every top-level window, the tray icon's among them.
  static void taskbar_created() {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM message) {
          ::SendMessageW(window, static_cast<UINT>(message), 0, 0);
          return TRUE;
        },
        static_cast<LPARAM>(::RegisterWindowMessageW(L"TaskbarCreated")));
  }

  // The invoke key, as the bridge script hands it to the page (install(transport, key, label)).
  static std::string key() {
    const std::string script = to_utf8(page().document_scripts().at(0));
    std::smatch found;
    if (!std::regex_search(script, found, std::regex(R"re(install\(transport, "([^"]+)",)re"))) return {};
    return found[1];
  }

  // One invocation as the transport posts it from the page.
  static std::wstring invocation(int id, const std::string& key, const std::string& cmd, const std::string& args) {
    return to_utf16(std::to_string(id) + "\n{\"key\":\"" + key + "\",\"cmd\":\"" + cmd + "\",\"args\":" + args + "}");
  }

  // The answers that reached the page for invocation id.
  static std::vector<std::string> answers(int id) {
    std::vector<std::string> found;
    const std::string prefix = std::to_string(id) + "\n";
    for (const std::wstring& text : page().received()) {
      const std::string message = to_utf8(text);
      if (message.rfind(prefix, 0) == 0) found.push_back(message.substr(prefix.size()));
    }
    return found;
  }
};

bool has_header(const standin::Answer& answer, const std::wstring& line) {
  return (L"\r\n" + answer.headers + L"\r\n").find(L"\r\n" + line + L"\r\n") != std::wstring::npos;
}

TEST(StandInWebView, TheWebViewIsMadeAsTheDescriptionSays) {
  Program program;
  EXPECT_EQ(program.run([](Program& p) {
    // A persistent profile in the local application data, under the identifier.
    PWSTR local = nullptr;
    ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local);
    EXPECT_EQ(page().profile_folder(), std::wstring(local) + L"\\org.tarvik.merovin");
    ::CoTaskMemFree(local);
    // Media without a gesture, and full pace while hidden.
    for (const wchar_t* argument : {L"--autoplay-policy=no-user-gesture-required", L"--disable-background-timer-throttling",
                                    L"--disable-renderer-backgrounding", L"--disable-backgrounding-occluded-windows"}) {
      EXPECT_NE(page().browser_arguments().find(argument), std::wstring::npos) << to_utf8(argument);
    }
    const std::map<std::wstring, BOOL> expected = {
        {L"AreDefaultContextMenusEnabled", FALSE}, {L"AreDevToolsEnabled", FALSE},
        {L"AreBrowserAcceleratorKeysEnabled", FALSE}, {L"IsZoomControlEnabled", FALSE},
        {L"IsPinchZoomEnabled", FALSE}, {L"IsStatusBarEnabled", FALSE},
        {L"IsScriptEnabled", TRUE}, {L"IsWebMessageEnabled", TRUE},
        {L"IsGeneralAutofillEnabled", TRUE}, {L"IsSwipeNavigationEnabled", FALSE}};
    const auto settings = page().settings();
    for (const auto& [name, value] : expected) {
      ASSERT_TRUE(settings.count(name)) << to_utf8(name);
      EXPECT_EQ(settings.at(name), value) << to_utf8(name);
    }
    // Files dropped from outside are the window's, not the page's.
    EXPECT_FALSE(page().allow_external_drop());
    EXPECT_TRUE(::GetWindowLongPtrW(p.window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The web view fills the window.
    RECT client;
    ::GetClientRect(p.window(), &client);
    const RECT bounds = page().bounds();
    EXPECT_EQ(bounds.right - bounds.left, client.right);
    EXPECT_EQ(bounds.bottom - bounds.top, client.bottom);
    p.backend.quit(0);
  }), 0);
}

// The colour of the window's client area, as the window paints it where
// nothing covers it.
COLORREF window_background(HWND window) {
  HDC screen = ::GetDC(window);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ was = ::SelectObject(dc, bitmap);
  const RECT all{0, 0, 8, 8};
  HBRUSH marker = ::CreateSolidBrush(RGB(1, 2, 3));
  ::FillRect(dc, &all, marker);  // a colour nobody paints: left as it is when nothing is painted
  ::DeleteObject(marker);
  ::SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF found = ::GetPixel(dc, 4, 4);
  ::SelectObject(dc, was);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(window, screen);
  return found;
}

// Until the page paints, the window shows its description's background: its
// own client area before the web view is there, then the web view's default
// background. Without a colour, or with one that is not "#rrggbb", both stay
// as the system has them.
TEST(StandInWebView, TheWindowAndItsWebViewShowTheDescribedBackgroundUntilThePagePaints) {
  const COLORREF system = ::GetSysColor(COLOR_WINDOW);
  const struct {
    const char* name;
    std::optional<std::string> color;
    COLORREF window;
    COREWEBVIEW2_COLOR web_view;
  } cases[] = {
      {"the theme's base", "#09080f", RGB(9, 8, 15), {255, 9, 8, 15}},
      {"upper-case digits", "#A0B1FF", RGB(0xa0, 0xb1, 0xff), {255, 0xa0, 0xb1, 0xff}},
      {"no colour", std::nullopt, system, {255, 255, 255, 255}},
      {"not a colour", "dark", system, {255, 255, 255, 255}},
  };
  for (const auto& c : cases) {
    Program program;
    program.change_window = [&](weft::WindowConfig& window) { window.background_color = c.color; };
    EXPECT_EQ(program.run([&](Program& p) {
      EXPECT_EQ(window_background(p.window()), c.window) << c.name;
      const COREWEBVIEW2_COLOR put = page().background_color();
      EXPECT_EQ((std::array<int, 4>{put.A, put.R, put.G, put.B}),
                (std::array<int, 4>{c.web_view.A, c.web_view.R, c.web_view.G, c.web_view.B})) << c.name;
      p.backend.quit(0);
    }), 0) << c.name;
  }
}

// The web view covers the whole frameless window; along its edges lie the
// zones that take the pointer from it and hand a press to the window with
// the border its hit test finds there.
TEST(StandInWebView, TheFramelessWindowIsResizedAtItsEdgesAndKeepsItsMinimum) {
  Program program;
  program.run([](Program& p) {
    RECT r;
    ::GetWindowRect(p.window(), &r);
    RECT client;
    ::GetClientRect(p.window(), &client);
    EXPECT_EQ(r.right - r.left, client.right);  // no frame: the client area is the whole window
    EXPECT_EQ(r.bottom - r.top, client.bottom);
    EXPECT_EQ(client.right, 1180);  // at 96 DPI, logical pixels are physical ones
    EXPECT_EQ(client.bottom, 780);
    const struct {
      POINT at;
      LRESULT hit;
    } cases[] = {
        {{r.right - 2, r.bottom - 2}, HTBOTTOMRIGHT}, {{r.left + 1, r.top + 1}, HTTOPLEFT},
        {{r.left + 400, r.top + 2}, HTTOP},           {{r.left + 2, r.top + 300}, HTLEFT},
        {{r.right - 3, r.top + 300}, HTRIGHT},        {{r.left + 400, r.bottom - 1}, HTBOTTOM},
        {{r.left + 400, r.top + 300}, HTCLIENT},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(::SendMessageW(p.window(), WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hit) << c.at.x << "," << c.at.y;
      // What lies there: a zone above the page at the edges, the page inside.
      HWND under = ::WindowFromPoint(c.at);
      EXPECT_EQ(under == page().page_window(), c.hit == HTCLIENT) << c.at.x << "," << c.at.y;
    }
    MINMAXINFO limits{};
    ::SendMessageW(p.window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 900);
    EXPECT_EQ(limits.ptMinTrackSize.y, 600);
    // Maximized, the window has no borders to resize by.
    ::ShowWindow(p.window(), SW_MAXIMIZE);
    ::GetWindowRect(p.window(), &r);
    EXPECT_EQ(::SendMessageW(p.window(), WM_NCHITTEST, 0, MAKELPARAM(r.right - 2, r.bottom - 2)), HTCLIENT);
    p.backend.quit(0);
  });
}

TEST(StandInWebView, TheBridgeIsInPlaceBeforeThePageIsAskedFor) {
  Program program;
  program.run([](Program& p) {
    const std::vector<std::wstring> history = page().history();
    const std::vector<std::wstring> expected = {L"script 1", L"script 1 ready", std::wstring(L"navigate ") + kPage,
                                                std::wstring(L"loaded ") + kPage};
    EXPECT_EQ(history, expected);
    const std::string bridge = to_utf8(page().document_scripts().at(0));
    EXPECT_NE(bridge.find("__WEFT__"), std::string::npos);
    EXPECT_NE(bridge.find("window.chrome.webview"), std::string::npos);
    // The web view adds it to every document: it runs only in the local top-level one.
    EXPECT_EQ(bridge.rfind("if (window.top === window && location.origin === \"http://merovin.localhost\") {", 0), 0u);
    EXPECT_EQ(page().source(), kPage);
    p.backend.quit(0);
  });
}

TEST(StandInWebView, TheLocalOriginIsAnsweredFromTheEmbeddedTable) {
  Program program;
  program.run([](Program& p) {
    EXPECT_EQ(page().resource_filters(), std::vector<std::wstring>{std::wstring(kOrigin) + L"/*"});
    const standin::Answer document = page().document();
    ASSERT_TRUE(document.answered);
    EXPECT_EQ(document.status, 200);
    EXPECT_TRUE(has_header(document, L"Content-Type: text/html")) << to_utf8(document.headers);
    EXPECT_TRUE(has_header(document, std::wstring(L"Access-Control-Allow-Origin: ") + kOrigin));
    std::smatch script;
    ASSERT_TRUE(std::regex_search(document.body, script, std::regex(R"re(src="(/assets/[^"]+\.js)")re")));
    // the emoji panel's lists: a file beside the script, which the script fetches
    const standin::Answer code = page().request(kOrigin + to_utf16(script[1].str()));
    std::smatch lists;
    ASSERT_TRUE(std::regex_search(code.body, lists, std::regex(R"re(/assets/emojiLists-[\w-]+\.json)re")));
    // and the settings dialog's code, which it loads when the dialog first opens
    std::smatch settings;
    ASSERT_TRUE(std::regex_search(code.body, settings, std::regex(R"re(SettingsScreen-[\w-]+\.js)re")));
    const struct {
      std::wstring path;
      const wchar_t* type;
      bool is_page;
    } cases[] = {
        {to_utf16(script[1].str()), L"text/javascript", false},
        {to_utf16(lists[0].str()), L"application/json", false},
        {L"/assets/" + to_utf16(settings[0].str()), L"text/javascript", false},
        {L"/sounds/message.wav", L"audio/x-wav", false},
        {L"/sounds/message.mp3", L"text/html", true},  // the sound lookup's probe: the page
        {L"/", L"text/html", true},
        {L"/no/such/path", L"text/html", true},
        {L"/index", L"text/html", true},
    };
    for (const auto& c : cases) {
      const standin::Answer answer = page().request(kOrigin + c.path);
      EXPECT_EQ(answer.status, 200) << to_utf8(c.path);
      EXPECT_TRUE(has_header(answer, std::wstring(L"Content-Type: ") + c.type)) << to_utf8(c.path);
      EXPECT_EQ(answer.body == document.body, c.is_page) << to_utf8(c.path);
    }
    // A request elsewhere that the filter's wildcard would also match is not ours.
    EXPECT_FALSE(page().request(L"http://evil.example/?http://merovin.localhost/").answered);
    p.backend.quit(0);
  });
}

// An answer of any status goes back with a reason phrase (the runtime refuses
// a response without one); one that still cannot be made is answered with a
// fixed error, so the request never goes on to the network, where whatever
// listens on the loopback would answer as the local origin. The statuses come
// from a handler of the test's own on another local origin.
TEST(StandInWebView, EveryLocalAnswerCarriesAReasonPhraseAndNoRequestIsPassedOn) {
  Program program;
  program.run([](Program& p) {
    const std::string origin = "http://answers.localhost";
    weft::win32::serve_local_origin(page().view(), page().environment(), origin, "main",
                                    [](const weft::AssetRequest& request) {
                                      weft::AssetResponse response;
                                      response.status = std::stoi(request.path.substr(1));
                                      response.content_type = "text/plain";
                                      response.body = {'b', 'o', 'd', 'y'};
                                      return response;
                                    });
    const struct {
      int status;
      const wchar_t* reason;
    } statuses[] = {
        {200, L"OK"}, {201, L"Created"}, {204, L"No Content"}, {206, L"Partial Content"},
        {301, L"Moved Permanently"}, {304, L"Not Modified"}, {400, L"Bad Request"}, {403, L"Forbidden"},
        {404, L"Not Found"}, {405, L"Method Not Allowed"}, {416, L"Range Not Satisfiable"},
        {429, L"Too Many Requests"}, {500, L"Internal Server Error"}, {503, L"Service Unavailable"},
        // statuses without a registered phrase get their class's
        {299, L"Success"}, {399, L"Redirection"}, {499, L"Client Error"}, {599, L"Server Error"},
    };
    for (const auto& c : statuses) {
      const standin::Answer answer = page().request(to_utf16(origin) + L"/" + std::to_wstring(c.status));
      ASSERT_TRUE(answer.answered) << c.status;
      EXPECT_EQ(answer.status, c.status);
      EXPECT_EQ(answer.reason, c.reason) << c.status;
      EXPECT_EQ(answer.body, "body") << c.status;
      EXPECT_TRUE(has_header(answer, L"Content-Type: text/plain")) << c.status;
    }
    const struct {
      const char* name;
      int refused;
    } failures[] = {
        {"the answer cannot be made", 1},
        {"no answer can be made any more", 1000},
    };
    for (const auto& c : failures) {
      for (const std::wstring& uri : {to_utf16(origin) + L"/404", std::wstring(kPage)}) {
        page().refuse_responses(c.refused);
        const standin::Answer answer = page().request(uri);
        ASSERT_TRUE(answer.answered) << c.name << ": " << to_utf8(uri);
        EXPECT_EQ(answer.status, 500) << c.name;
        EXPECT_EQ(answer.reason, L"Internal Server Error") << c.name;
        EXPECT_EQ(answer.body, "") << c.name;
      }
    }
    page().refuse_responses(0);
    p.backend.quit(0);
  });
}

// What the page asks with the right key from the local document reaches the
// shell and is answered once; anything else reaches nothing: the close that
// follows still hides the window to the tray.
TEST(StandInWebView, OnlyTheLocalPageWithItsKeyReachesTheShell) {
  const struct {
    const char* name;
    bool right_key;
    const wchar_t* source;
    bool reaches;
  } cases[] = {
      {"the local page with its key", true, kPage, true},
      {"a wrong key", false, kPage, false},
      {"another origin", true, L"http://evil.example/", false},
      {"a look-alike host", true, L"http://merovin.localhost.evil.example/", false},
  };
  for (const auto& c : cases) {
    Program program;
    bool hidden = false;
    const int code = program.run([&](Program& p) {
      const std::string key = c.right_key ? Program::key() : std::string(32, 'x');
      page().post_message(c.source, Program::invocation(1, key, "set_close_to_tray", R"({"value":false})"));
      const std::vector<std::string> answers = Program::answers(1);
      ASSERT_EQ(answers.size(), 1u) << c.name;
      EXPECT_EQ(answers[0] == R"({"ok":true,"value":null})", c.reaches) << c.name << ": " << answers[0];
      ::SendMessageW(p.window(), WM_CLOSE, 0, 0);
      hidden = p.window() && !::IsWindowVisible(p.window());
      if (hidden) p.backend.quit(7);
    });
    // Closing to the tray off: the close ended the program.
    EXPECT_EQ(code, c.reaches ? 0 : 7) << c.name;
    EXPECT_EQ(hidden, !c.reaches) << c.name;
  }
}

TEST(StandInWebView, CloseWithClosingToTheTrayOnHidesTheWindow) {
  Program program;
  EXPECT_EQ(program.run([](Program& p) {
    ASSERT_TRUE(::IsWindowVisible(p.window()));
    // The system's close, as Alt+F4 or the taskbar gives it.
    ::SendMessageW(p.window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(p.window()));
    EXPECT_FALSE(::IsWindowVisible(p.window()));
    // The page keeps running: the web view is never told it is hidden.
    EXPECT_TRUE(page().visible());
    // show_main_window brings it back.
    page().post_message(kPage, Program::invocation(2, Program::key(), "show_main_window", "{}"));
    EXPECT_TRUE(::IsWindowVisible(p.window()));
    p.backend.quit(0);
  }), 0);
}

// The notification area as a start at log-on may find it: not up until the
// case says so; the calls it took once up.
struct LateNotificationArea {
  static inline bool up = false;
  static inline std::vector<std::pair<DWORD, std::wstring>> taken;  // the call and the icon's tooltip

  static BOOL WINAPI notify(DWORD message, PNOTIFYICONDATAW data) {
    if (!up) return FALSE;
    taken.emplace_back(message, data->szTip);
    return TRUE;
  }
};

TEST(StandInWebView, ANotificationAreaNotUpGetsTheIconWhenTheShellSaysItStartedAndTheWindowStaysWithinReach) {
  Program program(LateNotificationArea::notify, {"C:\\Merovin\\merovin.exe", "--autostart"});
  EXPECT_EQ(program.run([](Program& p) {
    // No icon to lead back to a hidden window: the start at log-on minimises it.
    EXPECT_TRUE(::IsWindowVisible(p.window()));
    EXPECT_TRUE(::IsIconic(p.window()));
    // And so does a close to the tray.
    ::ShowWindow(p.window(), SW_RESTORE);
    ::SendMessageW(p.window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindowVisible(p.window()));
    EXPECT_TRUE(::IsIconic(p.window()));
    // The shell comes up and tells every top-level window.
    LateNotificationArea::up = true;
    Program::taskbar_created();
    ASSERT_EQ(LateNotificationArea::taken.size(), 1u);
    EXPECT_EQ(LateNotificationArea::taken[0].first, DWORD{NIM_ADD});
    EXPECT_EQ(LateNotificationArea::taken[0].second, L"Merovin");
    // The icon is there: a close hides the window to it.
    ::ShowWindow(p.window(), SW_RESTORE);
    ::SendMessageW(p.window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindowVisible(p.window()));
    // The shell restarts and this time takes no icon: the hidden window comes back minimised.
    LateNotificationArea::up = false;
    Program::taskbar_created();
    EXPECT_TRUE(::IsWindowVisible(p.window()));
    EXPECT_TRUE(::IsIconic(p.window()));
    p.backend.quit(0);
  }), 0);
}

TEST(StandInWebView, AnEventReachesThePage) {
  Program program;
  program.run([](Program& p) {
    const std::string key = Program::key();
    page().post_message(kPage, Program::invocation(1, key, "event.listen", R"({"event":"chat-ping","handler":7})"));
    page().post_message(kPage, Program::invocation(2, key, "event.emit", R"({"event":"chat-ping","payload":{"n":1}})"));
    EXPECT_EQ(Program::answers(2), std::vector<std::string>{R"({"ok":true,"value":null})"});
    const std::vector<std::wstring> executed = page().executed();
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_NE(executed[0].find(LR"(__dispatch("chat-ping",{"n":1}))"), std::wstring::npos) << to_utf8(executed[0]);
    p.backend.quit(0);
  });
}

TEST(StandInWebView, PermissionsAreTheLocalPagesOnly) {
  Program program;
  program.run([](Program& p) {
    const std::wstring local = std::wstring(kOrigin) + L"/";
    const std::wstring other = L"https://evil.example/";
    const struct {
      std::wstring uri;
      COREWEBVIEW2_PERMISSION_KIND kind;
      COREWEBVIEW2_PERMISSION_STATE state;
    } cases[] = {
        {local, COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, COREWEBVIEW2_PERMISSION_STATE_ALLOW},
        {local, COREWEBVIEW2_PERMISSION_KIND_CAMERA, COREWEBVIEW2_PERMISSION_STATE_ALLOW},
        {local, COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS, COREWEBVIEW2_PERMISSION_STATE_ALLOW},
        {local, COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ, COREWEBVIEW2_PERMISSION_STATE_ALLOW},
        {local, COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY, COREWEBVIEW2_PERMISSION_STATE_ALLOW},
        {local, COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, COREWEBVIEW2_PERMISSION_STATE_DENY},
        {local, COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE, COREWEBVIEW2_PERMISSION_STATE_DENY},
        {other, COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, COREWEBVIEW2_PERMISSION_STATE_DENY},
        {other, COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS, COREWEBVIEW2_PERMISSION_STATE_DENY},
        {L"http://merovin.localhost.evil.example/", COREWEBVIEW2_PERMISSION_KIND_CAMERA,
         COREWEBVIEW2_PERMISSION_STATE_DENY},
    };
    for (const auto& c : cases) {
      const standin::PermissionDecision decision = page().permission(c.uri, c.kind);
      EXPECT_EQ(decision.state, c.state) << to_utf8(c.uri) << " " << c.kind;
      // Decided afresh each time: no decision outlives the policy that made it.
      EXPECT_FALSE(decision.saved_in_profile) << to_utf8(c.uri) << " " << c.kind;
    }
    EXPECT_FALSE(page().screen_capture_cancelled(kPage));
    EXPECT_TRUE(page().screen_capture_cancelled(L"https://evil.example/frame.html"));
    p.backend.quit(0);
  });
}

// Links a user opens that may leave the program would go to the system's
// browser; these cases keep to the ones that do not, so nothing is launched.
TEST(StandInWebView, NewWindowsAndForeignNavigationsAreKeptOut) {
  Program program;
  program.run([](Program& p) {
    EXPECT_TRUE(page().new_window_handled(std::wstring(kOrigin) + L"/other.html", false));
    EXPECT_TRUE(page().new_window_handled(L"https://example.org/", false));
    EXPECT_TRUE(page().new_window_handled(L"file:///C:/windows/win.ini", true));
    const struct {
      std::wstring uri;
      bool by_user, in_frame, cancelled;
    } cases[] = {
        {L"https://example.org/", false, false, true},
        {L"file:///C:/windows/win.ini", true, false, true},
        {L"about:blank", true, false, true},  // only a document the backend gives as text goes there
        {std::wstring(kOrigin) + L"/index.html#chat", true, false, false},
        {L"https://player.example/embed", false, true, false},  // a frame loads what it likes
        {L"file:///C:/windows/win.ini", true, true, true},      // but a click in it never leaves
    };
    for (const auto& c : cases) {
      EXPECT_EQ(page().navigation_cancelled(c.uri, c.by_user, c.in_frame), c.cancelled) << to_utf8(c.uri);
      EXPECT_EQ(weft::win32::url_origin(to_utf8(page().source())), "http://merovin.localhost") << to_utf8(c.uri);
    }
    p.backend.quit(0);
  });
}

// The history of the web view made last since it was at `from` (every entry
// when it is a web view made since).
std::vector<std::wstring> history_since(int web_views, size_t from) {
  const std::vector<std::wstring> all = page().history();
  if (page().web_views() != web_views) return all;
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

// The page answers as at start: its bridge reaches the shell. A web view
// keeps what it received: each call of one web view takes an id of its own.
void expect_page_reaches_the_shell(const char* name, int id = 41) {
  page().post_message(kPage, Program::invocation(id, Program::key(), "show_main_window", "{}"));
  EXPECT_EQ(Program::answers(id), std::vector<std::string>{R"({"ok":true,"value":null})"}) << name;
}

// A case waiting for loads that never come fails, and its program ends, after
// this long instead of hanging.
class Deadline {
 public:
  explicit Deadline(Program& program) {
    program_ = &program;
    timer_ = ::SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) {
      ADD_FAILURE() << "the case's loads did not come";
      program_->backend.quit(1);
    });
  }
  ~Deadline() { ::KillTimer(nullptr, timer_); }

 private:
  static inline Program* program_ = nullptr;
  UINT_PTR timer_;
};

// Each kind of ProcessFailed gets what the web view's reference says it needs;
// a case that needs nothing is looked at once whatever the backend posted has run.
TEST(StandInWebView, EachProcessFailureGetsWhatTheWebViewsReferenceSaysItNeeds) {
  const std::wstring navigated = std::wstring(L"navigate ") + kPage, loaded = std::wstring(L"loaded ") + kPage;
  const struct {
    const char* name;
    COREWEBVIEW2_PROCESS_FAILED_KIND kind;
    int reports;  // raised this many times in a row
    int environments, web_views;
    std::vector<std::wstring> history;  // of the web view made last, from the failure on
  } cases[] = {
      {"the browser process exited: a new environment and web view",
       COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED, 1, 2, 2, {L"script 1", L"script 1 ready", navigated, loaded}},
      {"the render process exited: reloaded", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, 1, 1, 1,
       {L"error page", L"reload", loaded}},
      {"the render process hangs still: reloaded", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, 2, 1,
       1, {L"reload", loaded}},
      {"the render process hangs once: waited for", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, 1, 1,
       1, {}},
      {"the GPU process exited", COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED, 1, 1, 1, {}},
      {"a frame's render process exited", COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED, 1, 1, 1, {}},
      {"a utility process exited", COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED, 1, 1, 1, {}},
      {"a sandbox helper exited", COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED, 1, 1, 1, {}},
      {"a process of no known kind exited", COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED, 1, 1, 1, {}},
  };
  for (const auto& c : cases) {
    Program program;
    Deadline deadline(program);
    bool checked = false;
    const int code = program.run([&](Program& p) {
      const size_t from = page().history().size();
      const auto settings = page().settings();
      const auto check = [&, from, settings] {
        checked = true;
        EXPECT_EQ(page().environments(), c.environments) << c.name;
        EXPECT_EQ(page().web_views(), c.web_views) << c.name;
        EXPECT_EQ(history_since(1, from), c.history) << c.name;
        EXPECT_EQ(page().source(), kPage) << c.name;
        // A web view made again is made as the first was, on the same window, filling it.
        EXPECT_EQ(page().settings(), settings) << c.name;
        EXPECT_EQ(::GetParent(page().page_window()), p.window()) << c.name;
        RECT client;
        ::GetClientRect(p.window(), &client);
        EXPECT_EQ(page().bounds().right, client.right) << c.name;
        EXPECT_TRUE(::IsWindowVisible(p.window())) << c.name;
        expect_page_reaches_the_shell(c.name);
        p.backend.quit(0);
      };
      if (c.history.empty()) {
        p.backend.post([&p, check] { p.backend.post(check); });
      } else {
        page().after_load(check);
      }
      for (int n = 0; n < c.reports; ++n) page().process_failed(c.kind);
    });
    EXPECT_EQ(code, 0) << c.name;
    EXPECT_TRUE(checked) << c.name;
  }
}

// The third end within a minute, whichever process it was: the window shows
// the page that says so; its button (here its navigation) loads the page
// again, and an end after that is counted afresh: the page is loaded again.
TEST(StandInWebView, APageThatKeepsEndingIsGivenUpForAPageThatSaysSoAndCanBeTriedAgain) {
  Program program;
  Deadline deadline(program);
  bool tried_again = false, reloaded = false;
  program.run([&](Program& p) {
    page().after_load([&] {
      page().after_load([&] {
        page().after_load([&] {
          EXPECT_EQ(page().environments(), 2);
          EXPECT_EQ(page().web_views(), 2);
          const std::vector<std::wstring> shown = {L"script 1", L"script 1 ready", L"navigate to a string",
                                                   L"loaded about:blank"};
          EXPECT_EQ(page().history(), shown);
          const std::string body = page().document().body;
          EXPECT_NE(body.find("<h1>Не удаётся показать Merovin</h1>"), std::string::npos) << body;
          EXPECT_NE(body.find("location.replace(\"http://merovin.localhost/index.html\")"), std::string::npos) << body;
          page().after_load([&] {
            tried_again = true;
            EXPECT_EQ(page().source(), kPage);
            expect_page_reaches_the_shell("tried again");
            const size_t from = page().history().size();
            page().after_load([&, from] {
              reloaded = true;
              const std::vector<std::wstring> reload = {L"error page", L"reload", std::wstring(L"loaded ") + kPage};
              EXPECT_EQ(history_since(2, from), reload);
              expect_page_reaches_the_shell("ended once after trying again", 42);
              p.backend.quit(0);
            });
            page().process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
          });
          page().navigate(kPage);
        });
        page().process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
      });
      page().process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    });
    page().process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  });
  EXPECT_TRUE(tried_again);
  EXPECT_TRUE(reloaded);
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Only the files this case makes are read and removed, and only in a folder
// that tools/windows/test.sh marked as a test's own: Wine links the download
// folder into the home folder, which may be a user's.
TEST(StandInWebView, ADownloadLandsInTheDownloadFolderUnderASafeFreeName) {
  const fs::path folder = fs::path(to_utf16(weft::win32::download_folder()));
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(fs::exists(folder / "merovin-test-folder"))
      << "refusing to write into " << folder.string() << ": not a download folder made for a test";
  const std::string own = "merovin-download-test.txt";
  ASSERT_FALSE(fs::exists(folder / own)) << "left from an earlier run: " << (folder / own).string();
  std::ofstream(folder / own) << "the user's own";
  const std::set<std::string> before = names_in(folder);
  Program program;
  program.run([&](Program& p) {
    const standin::Download first = page().download(L"blob:http://merovin.localhost/1f2e", (folder / own).wstring(), "one");
    EXPECT_TRUE(first.handled);
    ASSERT_FALSE(first.cancelled);
    EXPECT_NE(fs::path(first.written_to).filename(), own);  // a file of the backend's, not the final name
    const standin::Download second = page().download(
        std::wstring(kOrigin) + L"/files/9", (folder / "..\\..\\merovin:stream-test.txt").wstring(), "two");
    ASSERT_FALSE(second.cancelled);
    EXPECT_TRUE(page().download(L"https://evil.example/x.exe", (folder / "x.exe").wstring(), "no").cancelled);
    p.backend.quit(0);
  });
  std::set<std::string> added;
  for (const std::string& name : names_in(folder)) {
    if (!before.count(name)) added.insert(name);
  }
  const std::string renamed = "merovin-download-test (1).txt", plain = "merovin_stream-test.txt";
  EXPECT_EQ(added, (std::set<std::string>{renamed, plain}));
  EXPECT_EQ(read(folder / own), "the user's own");
  EXPECT_EQ(read(folder / renamed), "one");
  EXPECT_EQ(read(folder / plain), "two");
  for (const std::string& name : {own, renamed, plain}) fs::remove(folder / name);
}

// Quitting cancels what is still coming and removes what it wrote so far; a
// download that has finished keeps its name. Kept to a test's own download
// folder, as above.
TEST(StandInWebView, QuittingCancelsTheDownloadsUnderWayAndRemovesTheirPartialFiles) {
  const fs::path folder = fs::path(to_utf16(weft::win32::download_folder()));
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(fs::exists(folder / "merovin-test-folder"))
      << "refusing to write into " << folder.string() << ": not a download folder made for a test";
  const std::string finished = "merovin-finished-test.txt", partial = "merovin-partial-test.txt";
  for (const std::string& name : {finished, partial}) {
    ASSERT_FALSE(fs::exists(folder / name)) << "left from an earlier run: " << (folder / name).string();
  }
  const std::set<std::string> before = names_in(folder);
  const std::wstring coming = std::wstring(kOrigin) + L"/files/partial", done = std::wstring(kOrigin) + L"/files/done";
  std::vector<std::wstring> written;
  Program program;
  EXPECT_EQ(program.run([&](Program& p) {
    for (const std::wstring& uri : {coming, std::wstring(kOrigin) + L"/files/other"}) {
      const standin::Download started = page().start_download(uri, (folder / partial).wstring(), "half");
      ASSERT_FALSE(started.cancelled);
      written.push_back(started.written_to);
    }
    ASSERT_FALSE(page().download(done, (folder / finished).wstring(), "whole").cancelled);
    EXPECT_TRUE(page().cancelled_downloads().empty());
    p.backend.quit(0);
  }), 0);
  EXPECT_EQ(page().cancelled_downloads(), (std::vector<std::wstring>{coming, std::wstring(kOrigin) + L"/files/other"}));
  for (const std::wstring& path : written) EXPECT_FALSE(fs::exists(fs::path(path))) << to_utf8(path);
  std::set<std::string> added;
  for (const std::string& name : names_in(folder)) {
    if (!before.count(name)) added.insert(name);
  }
  EXPECT_EQ(added, std::set<std::string>{finished});
  EXPECT_EQ(read(folder / finished), "whole");
  for (const std::string& name : added) fs::remove(folder / name);
}

}  // namespace
