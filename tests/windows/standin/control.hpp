#pragma once
// How a test drives the stand-in web view (a WebView2Loader.dll of our own,
// built from the SDK's header, beside the test program) and reads what the
// backend did with it. Each call acts on the web view made last, the way the
// real one would: the events it raises reach the backend's own handlers.
// The DLL exports it as standin_control().
#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace standin {

struct Answer {  // a response the backend gave to a request
  bool answered = false;
  int status = 0;
  std::wstring reason;
  std::wstring headers;  // "Name: value" lines joined by CRLF, as given
  std::string body;
};

struct Download {
  bool cancelled = false;
  bool handled = false;        // the web view's own download list stays hidden
  std::wstring written_to;     // the path the backend gave: where the bytes went
};

struct PermissionDecision {
  COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  bool saved_in_profile = true;  // the web view's default: the decision outlives the request
};

class Control {
 public:
  virtual ~Control() = default;
  virtual void reset() = 0;
  // Runs once, on the main thread, after the next document has loaded.
  virtual void after_load(std::function<void()> hook) = 0;

  // The environment as the loader was asked for it last, and how many were made.
  virtual std::wstring profile_folder() = 0;
  virtual std::wstring browser_arguments() = 0;
  virtual int environments() = 0;

  // The web view made last.
  virtual int web_views() = 0;
  virtual HWND page_window() = 0;  // the child window it draws into
  virtual std::wstring source() = 0;
  // Document scripts, navigations and their answers, in the order they came:
  // "script <n>" (added), "script <n> ready" (its completion handed back),
  // "navigate <uri>", "navigate to a string", "reload", "loaded <uri>",
  // "error page" (after its render process ended).
  virtual std::vector<std::wstring> history() = 0;
  virtual std::vector<std::wstring> document_scripts() = 0;
  virtual std::vector<std::wstring> resource_filters() = 0;
  virtual std::map<std::wstring, BOOL> settings() = 0;  // as the backend put them, e.g. L"IsZoomControlEnabled"
  virtual std::wstring user_agent() = 0;
  virtual BOOL allow_external_drop() = 0;
  virtual BOOL visible() = 0;
  virtual RECT bounds() = 0;
  // DefaultBackgroundColor as the backend put it: "The default value for
  // this property is white".
  virtual COREWEBVIEW2_COLOR background_color() = 0;
  // The web view made last and its environment, for a handler of the test's own.
  virtual ICoreWebView2* view() = 0;
  virtual ICoreWebView2Environment* environment() = 0;

  // The page's side: a request of the document, a message it posts, what it received.
  virtual Answer request(const std::wstring& uri, const std::wstring& method = L"GET") = 0;
  virtual Answer document() = 0;  // the answer to the last document loaded
  // The next count responses cannot be made (CreateWebResourceResponse
  // fails, as it does for an empty reason phrase).
  virtual void refuse_responses(int count) = 0;
  virtual void post_message(const std::wstring& source, const std::wstring& text) = 0;
  virtual std::vector<std::wstring> received() = 0;  // PostWebMessageAsString/AsJson, in order
  virtual std::vector<std::wstring> executed() = 0;  // ExecuteScript, in order

  // What the web view asks the host about, and the host's decision.
  virtual PermissionDecision permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind) = 0;
  virtual bool screen_capture_cancelled(const std::wstring& frame_source) = 0;
  virtual bool new_window_handled(const std::wstring& uri, bool by_user) = 0;
  virtual bool navigation_cancelled(const std::wstring& uri, bool by_user, bool in_frame) = 0;
  // A download of uri that the web view would save at suggested_path; once
  // the host has decided, the bytes are written where it said and it is
  // told the download completed.
  virtual Download download(const std::wstring& uri, const std::wstring& suggested_path, const std::string& bytes) = 0;
  // The same, but only partial_bytes have come when it returns: the download
  // stays in progress.
  virtual Download start_download(const std::wstring& uri, const std::wstring& suggested_path,
                                  const std::string& partial_bytes) = 0;
  // The uris of the downloads the host cancelled, in the order they started.
  virtual std::vector<std::wstring> cancelled_downloads() = 0;
  // A navigation of the top-level document, as a reload or a link would start it.
  virtual void navigate(const std::wstring& uri) = 0;
  // A process of the web view fails as the reference text says it does: the
  // browser process's end closes the web view for good (its methods fail,
  // its handlers are let go) and its environment with it; the main frame's
  // render process's end leaves an error page in its place; every other
  // kind, an unresponsive render process too, changes nothing by itself.
  virtual void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) = 0;
};

}  // namespace standin
