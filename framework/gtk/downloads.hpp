#pragma once
// Downloads that the local page starts (links with a download name, blob
// addresses of the local origin) are saved in the user's download folder
// under a safe, free name. A download is written under a hidden temporary
// name beside its final one and moved there, without replacing anything, only
// once it is complete: a failed one leaves nothing under a final name.
// Each says where it went with a desktop notification (where the desktop
// has a notification service): a finished one names its file and opens the
// download folder on a click, a failed one says that it failed. Downloads
// still under way when the program quits are cancelled, and leave nothing.
#include <webkit2/webkit2.h>

#include <set>
#include <string>

#include "weft/download_files.hpp"
#include "gtk/notification_service.hpp"

namespace weft::gtk {

class Downloads : private NotificationClient {
 public:
  // app_name: whose notifications they are.
  Downloads(WebKitWebContext* context, std::string local_origin, NotificationService& notifications,
            std::string app_name);
  ~Downloads() override;
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // The program is quitting (its main loop has ended): cancels the downloads
  // under way and removes their partial files, after waiting a little for the
  // web view to let go of them, so that none is made again behind the program.
  void cancel_running();

 private:
  struct Job;
  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_destination(WebKitDownload* download, gchar* suggested, gpointer job);
  static void on_failed(WebKitDownload* download, GError* error, gpointer job);
  static void on_finished(WebKitDownload* download, gpointer job);

  bool from_local_origin(WebKitDownload* download) const;
  // The user's download folder.
  static std::string folder();
  Reserved reserved() const;
  std::string reserve(const std::string& folder, const std::string& name);
  void release(Job& job);
  void place(Job& job);
  // Tells the user that the file name went to the folder, or failed.
  void tell(bool done, const std::string& name);
  void clicked(guint32 id) override;
  void gone(guint32 id) override { told_.erase(id); }

  WebKitWebContext* context_;
  gulong handler_ = 0;
  std::string local_origin_;
  std::set<std::string> reserved_;  // final paths of downloads still running
  std::set<Job*> jobs_;
  NotificationService& notifications_;
  std::string app_name_;
  std::set<guint32> told_;  // notifications of finished downloads still showing
  bool quitting_ = false;
};

}  // namespace weft::gtk
