#pragma once
// Downloads that the local page starts (links with a download name, blob
// addresses of the local origin) are saved in the user's download folder
// under a safe, free name, without the web view's own download list. The web
// view writes each into a temporary file of ours beside its final place (a
// path it is given is overwritten), and the finished file is moved there
// without replacing anything: a failed one leaves nothing under a final name.
// Quitting cancels the downloads still running and removes what they wrote.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "win32/com.hpp"
#include "win32/sdk.hpp"

namespace weft::win32 {

class Downloads {
 public:
  explicit Downloads(std::string local_origin) : local_origin_(std::move(local_origin)) {}
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Before the view's first load.
  HRESULT attach(ICoreWebView2* view);
  // At quit: cancels every download still running and removes its file; a
  // file the web view still holds goes when this object does.
  void cancel_all();

 private:
  struct Job {
    Com<ICoreWebView2DownloadOperation> operation;
    EventRegistrationToken token{};
    std::string folder, name, final_path, temp_path;
  };

  HRESULT starting(ICoreWebView2DownloadStartingEventArgs* args);
  void state_changed(Job* job);
  void forget(Job* job);

  std::string local_origin_;
  std::map<Job*, std::unique_ptr<Job>> jobs_;  // the downloads still running
  std::vector<std::string> left_behind_;        // cancelled, their files not removed yet
};

// The user's download folder (UTF-8); empty when the system names none.
std::string download_folder();

}  // namespace weft::win32
