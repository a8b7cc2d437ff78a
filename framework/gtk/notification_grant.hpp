#pragma once
// The local origin's notification permission, kept in the program's profile
// so that it lasts across restarts. Only the local origin is ever granted.
#include <webkit2/webkit2.h>

#include <string>

namespace weft::gtk {

class NotificationGrant {
 public:
  // Hands the stored grant to every web process of context as it starts.
  NotificationGrant(WebKitWebContext* context, std::string local_origin);
  ~NotificationGrant();
  NotificationGrant(const NotificationGrant&) = delete;
  NotificationGrant& operator=(const NotificationGrant&) = delete;

  bool granted() const;
  void grant();  // stores it

 private:
  static void on_initialize(WebKitWebContext* context, gpointer self);

  WebKitWebContext* context_;
  gulong handler_ = 0;
  std::string local_origin_;
  std::string file_;
};

}  // namespace weft::gtk
