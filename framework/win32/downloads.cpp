/*
 * Handles the downloads of one web view. attach subscribes to DownloadStarting. starting accepts
 * only addresses of the local origin, picks a free final name in the download folder, points the
 * web view at a fresh temporary file there, and registers a state handler for each job.
 * state_changed moves a completed file into place, or deletes the temporary file otherwise, then
 * forgets the job. jobs_ is keyed by each Job's own address, which its handler captures, so a
 * handler that fires after its job is gone finds nothing.
 */
#include "win32/downloads.hpp"

#include "win32/known_folder.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"
#include "weft/download_files.hpp"
#include "weft/download_names.hpp"

namespace weft::win32 {
namespace {

// A new empty file of ours in folder, for the web view to write into.
std::string temporary_file(const std::string& folder) {
  wchar_t path[MAX_PATH];
  // With 0 as the unique number, the system picks the name and creates the empty file, so no other
  // download can take it. A failure gives an empty path, which cancels the download.
  if (!::GetTempFileNameW(to_utf16(folder).c_str(), L"dl", 0, path)) return {};
  return to_utf8(path);
}

}  // namespace

std::string download_folder() { return to_utf8(known_folder(FOLDERID_Downloads)); }

Downloads::~Downloads() {
  for (auto& [key, job] : jobs_) job->operation->remove_StateChanged(job->token);
  // Files that could not be deleted at cancel time are tried once more here.
  for (const std::string& path : left_behind_) ::DeleteFileW(to_utf16(path).c_str());
}

// Nothing is told of the cancel any more: the loop has ended. The file is the
// temporary one of ours, which a cancelled download may leave behind.
void Downloads::cancel_all() {
  for (auto& [key, job] : jobs_) {
    job->operation->remove_StateChanged(job->token);
    job->operation->Cancel();
    // A file that is already gone is not an error. Any other failure keeps the path for the
    // destructor to try again.
    if (!::DeleteFileW(to_utf16(job->temp_path).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
      left_behind_.push_back(job->temp_path);
    }
  }
  jobs_.clear();
}

HRESULT Downloads::attach(ICoreWebView2* view) {
  auto view4 = Com<ICoreWebView2>(view).query<ICoreWebView2_4>(IID_ICoreWebView2_4);
  if (!view4) return E_NOINTERFACE;
  auto handler = callback<ICoreWebView2DownloadStartingEventHandler>(
      IID_ICoreWebView2DownloadStartingEventHandler,
      [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) -> HRESULT { return starting(args); });
  EventRegistrationToken token;
  return view4->add_DownloadStarting(handler.get(), &token);
}

HRESULT Downloads::starting(ICoreWebView2DownloadStartingEventArgs* args) {
  args->put_Handled(TRUE);  // no download list of the web view's own
  Com<ICoreWebView2DownloadOperation> operation;
  LPWSTR uri = nullptr, suggested = nullptr;
  if (FAILED(args->get_DownloadOperation(operation.put())) || !operation) return args->put_Cancel(TRUE);
  operation->get_Uri(&uri);
  // A download from any other origin is cancelled.
  if (url_origin(to_utf8(take_string(uri))) != local_origin_) return args->put_Cancel(TRUE);
  args->get_ResultFilePath(&suggested);

  auto job = std::make_unique<Job>();
  job->folder = download_folder();
  job->name = windows_file_name(to_utf8(take_string(suggested)));
  if (job->folder.empty()) return args->put_Cancel(TRUE);
  ::SHCreateDirectoryExW(nullptr, to_utf16(job->folder).c_str(), nullptr);
  job->temp_path = temporary_file(job->folder);
  if (job->temp_path.empty()) return args->put_Cancel(TRUE);
  // A name that another running download will take counts as used, so two downloads with the same
  // suggested name get different final paths.
  job->final_path = free_path(job->folder, job->name, [this](const std::string& path) {
    for (const auto& [key, other] : jobs_) {
      if (other->final_path == path) return true;
    }
    return false;
  });
  args->put_ResultFilePath(to_utf16(job->temp_path).c_str());

  Job* raw = job.get();
  auto changed = callback<ICoreWebView2StateChangedEventHandler>(
      IID_ICoreWebView2StateChangedEventHandler,
      [this, raw](ICoreWebView2DownloadOperation*, IUnknown*) -> HRESULT {
        state_changed(raw);
        return S_OK;
      });
  job->operation = operation;
  operation->add_StateChanged(changed.get(), &job->token);
  jobs_[raw] = std::move(job);
  return S_OK;
}

void Downloads::state_changed(Job* job) {
  // cancel_all may have forgotten the job already, in which case a late event does nothing.
  if (!jobs_.count(job)) return;
  COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  job->operation->get_State(&state);
  // An in-progress state is ignored. Completed moves the file into place, and any other state
  // deletes the temporary file.
  if (state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
  if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) {
    const Reserved reserved = [this, job](const std::string& path) {
      for (const auto& [key, other] : jobs_) {
        // The job itself is left out, since the final_path it reserved belongs to it.
        if (other.get() != job && other->final_path == path) return true;
      }
      return false;
    };
    auto placed = move_into_place(job->temp_path, job->final_path, job->folder, job->name, reserved);
    if (!placed) ::OutputDebugStringW(to_utf16(placed.error()).c_str());
  } else {
    ::DeleteFileW(to_utf16(job->temp_path).c_str());
  }
  forget(job);
}

void Downloads::forget(Job* job) {
  job->operation->remove_StateChanged(job->token);
  jobs_.erase(job);
}

}  // namespace weft::win32
