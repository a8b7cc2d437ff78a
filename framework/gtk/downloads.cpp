#include "gtk/downloads.hpp"

#include <glib/gstdio.h>
#include <unistd.h>

#include "weft/download_files.hpp"
#include "weft/download_names.hpp"
#include "gtk/uri_origin.hpp"

namespace weft::gtk {

struct Downloads::Job {
  Downloads* owner = nullptr;  // null once the owner is gone
  std::string folder, name;    // where it goes and its safe name
  std::string final_path;
  std::string temp_path;
  bool failed = false;
};

namespace {

std::string join(const std::string& folder, const std::string& name) {
  char* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  std::string joined = path;
  g_free(path);
  return joined;
}

}  // namespace

Downloads::Downloads(WebKitWebContext* context, std::string local_origin)
    : context_(context), local_origin_(std::move(local_origin)) {
  handler_ = g_signal_connect(context_, "download-started", G_CALLBACK(on_started), this);
}

Downloads::~Downloads() {
  g_signal_handler_disconnect(context_, handler_);
  for (Job* job : jobs_) job->owner = nullptr;
}

std::string Downloads::folder() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return dir;
  return join(g_get_home_dir(), "Downloads");
}

bool Downloads::from_local_origin(WebKitDownload* download) const {
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  return uri && uri_origin(uri) == local_origin_;
}

void Downloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* downloads = static_cast<Downloads*>(self);
  if (!downloads->from_local_origin(download)) {
    webkit_download_cancel(download);
    return;
  }
  auto* job = new Job;
  job->owner = downloads;
  downloads->jobs_.insert(job);
  g_object_set_data_full(G_OBJECT(download), "weft-download-job", job, [](gpointer p) {
    auto* job = static_cast<Job*>(p);
    if (job->owner) job->owner->release(*job);
    delete job;
  });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_destination), job);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), job);
}

gboolean Downloads::on_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& job = *static_cast<Job*>(data);
  if (!job.owner) {
    webkit_download_cancel(download);
    return TRUE;
  }
  const std::string folder = job.owner->folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string name = safe_file_name(suggested ? suggested : "");
  job.folder = folder;
  job.name = name;
  job.final_path = job.owner->reserve(folder, name);
  // The temporary file is made here, so it is ours to overwrite; its name is
  // short whatever the final one is.
  std::string temp = join(folder, ".download-XXXXXX.part");
  const int fd = g_mkstemp(temp.data());
  if (fd < 0) {
    webkit_download_cancel(download);
    return TRUE;
  }
  close(fd);
  job.temp_path = temp;
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, temp.c_str());
  return TRUE;
}

void Downloads::on_failed(WebKitDownload*, GError*, gpointer data) {
  auto& job = *static_cast<Job*>(data);
  job.failed = true;
}

void Downloads::on_finished(WebKitDownload*, gpointer data) {
  auto& job = *static_cast<Job*>(data);
  if (job.temp_path.empty()) return;
  if (job.failed || !job.owner) {
    g_unlink(job.temp_path.c_str());
  } else {
    job.owner->place(job);
  }
  job.temp_path.clear();
  if (job.owner) job.owner->release(job);
}

std::string Downloads::reserve(const std::string& folder, const std::string& name) {
  std::string path = free_path(folder, name, reserved());
  reserved_.insert(path);
  return path;
}

Reserved Downloads::reserved() const {
  return [this](const std::string& path) { return reserved_.count(path) > 0; };
}

void Downloads::release(Job& job) {
  reserved_.erase(job.final_path);
  jobs_.erase(&job);
}

void Downloads::place(Job& job) {
  auto placed = move_into_place(job.temp_path, job.final_path, job.folder, job.name, reserved());
  if (!placed) g_warning("%s", placed.error().c_str());
}

}  // namespace weft::gtk
