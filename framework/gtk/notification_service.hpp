#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the
// session bus), shared by the page's notifications and the program's own.
// An id is good only with the server that gave it: when the service's name
// changes owner (a restarted server counts its ids from the start again),
// every id is forgotten, and only ids of the present server are ever
// replaced or closed, so another program's notification is never touched.
#include <gio/gio.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "weft/image.hpp"

namespace weft::gtk {

// Hears what becomes of the notifications it asked for, by id.
class NotificationClient {
 public:
  virtual ~NotificationClient() = default;
  // The user chose the notification's default action.
  virtual void clicked(guint32 id) = 0;
  // The server closed it, or the server went away with it.
  virtual void gone(guint32 id) = 0;
};

class NotificationService {
 public:
  struct Message {
    std::string app_name;
    std::string summary;
    std::string body;  // plain text: escaped where the server reads markup
    std::string action_label;  // of the default action
    bool silent = false;
  };
  // The id the server gave, or 0 when nothing was shown.
  using Shown = std::function<void(guint32 id)>;

  NotificationService();
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // Whether a service was there (or could be started) when the program started.
  bool available() const { return available_; }
  // Every notification carries this image (the program's icon).
  void set_icon(const Image& icon);

  // Shows message, in place of the notification `replaces` when the present
  // server gave that one and it is still showing; client hears of it by id.
  // Without a client it has no action and is left to the server.
  void notify(const Message& message, guint32 replaces, NotificationClient* client, Shown shown);
  // Closes a notification of the present server; any other id is left alone.
  void close(guint32 id);
  // No more news of id for its client; the notification stays.
  void forget(guint32 id);

 private:
  struct Call;
  static void on_capabilities(GObject* bus, GAsyncResult* result, gpointer call);
  static void on_notified(GObject* bus, GAsyncResult* result, gpointer call);
  static void on_appeared(GDBusConnection*, const char* name, const char* owner, gpointer self);
  static void on_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_signal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                        const char* signal, GVariant* parameters, gpointer self);

  void send_notify(Call* call);
  // The service's name has this owner now ("" for none): the ids of any other are gone.
  void owner_is(const std::string& owner);
  // Whether sender, which answered a call, is the present owner.
  bool adopt(const char* sender);

  GDBusConnection* bus_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  bool available_ = false;
  guint watch_ = 0;
  guint subscription_ = 0;
  std::string owner_;              // unique name of the server that the ids are from
  std::string capabilities_of_;    // the owner whose capabilities are known
  bool markup_ = false;            // ... and whether it reads markup in bodies
  GVariant* icon_ = nullptr;       // the image-data hint
  std::map<guint32, NotificationClient*> shown_;  // ids of the present server
};

}  // namespace weft::gtk
