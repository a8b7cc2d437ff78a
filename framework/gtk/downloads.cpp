#include "gtk/downloads.hpp"

#include <glib/gstdio.h>
#include <unistd.h>

#include "weft/download_files.hpp"
#include "weft/download_names.hpp"
#include "gtk/launch_app.hpp"
#include "gtk/uri_origin.hpp"

namespace weft::gtk {

struct Downloads::Job {
  Downloads* owner = nullptr;          // null once the owner is gone
  WebKitDownload* download = nullptr;  // which holds this job
  std::string folder, name;            // where it goes and its safe name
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

Downloads::Downloads(WebKitWebContext* context, std::string local_origin, NotificationService& notifications,
                     std::string app_name)
    : context_(context),
      local_origin_(std::move(local_origin)),
      notifications_(notifications),
      app_name_(std::move(app_name)) {
  handler_ = g_signal_connect(context_, "download-started", G_CALLBACK(on_started), this);
}

Downloads::~Downloads() {
  g_signal_handler_disconnect(context_, handler_);
  for (Job* job : jobs_) job->owner = nullptr;
  for (guint32 id : told_) notifications_.forget(id);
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
  job->download = download;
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
    job.failed = true;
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
  if (!job.temp_path.empty() && (job.failed || !job.owner)) g_unlink(job.temp_path.c_str());
  // Nothing is said once the program is going away.
  if (job.owner && !job.owner->quitting_) {
    if (job.failed || job.temp_path.empty()) {
      job.owner->tell(false, job.name);
    } else {
      job.owner->place(job);
    }
  }
  job.temp_path.clear();
  if (job.owner) job.owner->release(job);
}

void Downloads::cancel_running() {
  quitting_ = true;
  if (jobs_.empty()) return;
  // A cancel may end a download at once, and its job with it.
  const std::set<Job*> running = jobs_;
  for (Job* job : running) {
    if (jobs_.count(job)) webkit_download_cancel(job->download);
  }
  // A cancelled download ends (its "finished" removes the partial file) once
  // the network process has heard of it, and until then that process may
  // still make the file it was given. It hears of it late while it is busy
  // writing a blob: past the wait the partial file goes all the same, and
  // what is still written to it goes nowhere (the final name is ours to give).
  const gint64 deadline = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  GSource* tick = g_timeout_source_new(50);  // wakes the loop to look at the clock
  g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(tick, nullptr);
  while (!jobs_.empty() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_destroy(tick);
  g_source_unref(tick);
  for (Job* job : jobs_) {
    if (!job->temp_path.empty()) g_unlink(job->temp_path.c_str());
    job->temp_path.clear();
  }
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
  if (!placed) {
    g_warning("%s", placed.error().c_str());
    tell(false, job.name);
    return;
  }
  char* name = g_path_get_basename(placed.value().c_str());
  tell(true, name);
  g_free(name);
}

void Downloads::tell(bool done, const std::string& name) {
  NotificationService::Message message{app_name_, done ? "Файл скачан" : "Не удалось скачать файл", name,
                                       "Открыть папку", false};
  notifications_.notify(message, 0, done ? this : nullptr, [this, done](guint32 id) {
    if (id && done) told_.insert(id);
  });
}

void Downloads::clicked(guint32 id) {
  if (!told_.count(id)) return;
  const std::string dir = folder();
  char* uri = g_filename_to_uri(dir.c_str(), nullptr, nullptr);
  GAppInfo* app = uri ? g_app_info_get_default_for_type("inode/directory", FALSE) : nullptr;
  if (!app) {
    g_warning("no application is set to open the download folder");
  } else if (auto opened = launch_app(app, uri); !opened) {
    g_warning("%s", opened.error().c_str());
  }
  if (app) g_object_unref(app);
  g_free(uri);
  // The server usually closes it on a click; if not, it has done its job.
  notifications_.close(id);
  told_.erase(id);
}

}  // namespace weft::gtk
