#pragma once
// One top-level window with its web view: frame, edge zones, drag and
// maximize, drops, navigation, and the native end of its page's bridge.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gtk/file_drop.hpp"
#include "gtk/navigation_policy.hpp"
#include "gtk/page_channel.hpp"
#include "weft/backend.hpp"
#include "weft/page_recovery.hpp"

namespace weft::gtk {

class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual void window_event(const std::string& label, WindowEventData& event) = 0;
  // One invocation from the window's page, whose document has that origin.
  virtual void page_invocation(const std::string& label, const std::string& origin, std::string text,
                               std::shared_ptr<ScriptReply> reply) = 0;
  // A new document was committed in the window's web view.
  virtual void page_started(const std::string& label) = 0;
  virtual void open_external_link(const std::string& uri) = 0;
  // The web view exists and has not loaded anything yet.
  virtual void web_view_created(const std::string& label, WebKitWebView* view) = 0;
  // The application's display name, which the window's own pages name.
  virtual const std::string& app_name() const = 0;
};

class AppWindow final : public PlatformWindow {
 public:
  AppWindow(WindowOwner& owner, WebKitWebContext* context, const WindowOptions& options, GdkPixbuf* icon,
            const WebviewSetup& webview);
  ~AppWindow() override;
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  WebKitWebView* web_view() const { return view_; }
  // Origin of the document now in the web view: the one last committed (a
  // load still under way has not replaced it yet), read once per document.
  const std::string& page_origin() const;

  Result<void> show() override;
  Result<void> hide() override;
  bool hidden() const override { return hidden_; }
  Result<void> show_minimized() override;
  Result<void> minimize() override { return apply(gtk_window_iconify); }
  Result<void> unminimize() override { return apply(gtk_window_deiconify); }
  Result<void> focus() override;
  Result<void> maximize() override { return apply(gtk_window_maximize); }
  Result<void> unmaximize() override { return apply(gtk_window_unmaximize); }
  Result<void> request_close() override;
  Result<void> start_dragging() override;
  WindowState state() const override;
  // Events are for the local page only.
  Result<void> eval(std::string script) override;

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_focus(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean on_view_button(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_view_motion(GtkWidget*, GdkEventMotion*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

  // Hands the held press to the window manager as a move once the pointer,
  // at X_ROOT, Y_ROOT, has left its drag threshold.
  void begin_move_past_threshold(double x_root, double y_root);
  // One GTK call on the window; none of them fails.
  Result<void> apply(void (*call)(GtkWindow*)) {
    call(window_);
    return {};
  }
  void report(WindowEventData::Kind kind);
  void apply_options(GdkPixbuf* icon);

  WindowOwner& owner_;
  WindowOptions options_;
  std::string local_origin_;
  std::string page_url_;  // the first document's, loaded again when the web process ends
  PageRecovery recovery_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Held so the bridge's handler can be let go with this object: the content
  // manager may outlive the view.
  WebKitUserContentManager* content_ = nullptr;
  std::string committed_origin_;
  InvocationHandler on_invocation_;
  FilesDropped on_files_;
  NavigationPolicy navigation_;
  GdkWindowState gdk_state_ = GdkWindowState(0);
  int last_width_ = 0, last_height_ = 0, last_x_ = 0, last_y_ = 0;
  // The primary press the page may turn into a window move.
  struct Press {
    guint button = 0;
    double x_root = 0, y_root = 0;
    guint32 time = 0;
  };
  std::optional<Press> held_press_;
  // Where the window was when it was last hidden (width 0: not known).
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
  };
  std::optional<Place> place_;
  bool hidden_ = false;
  // Set by start_dragging: the move begins once the pointer leaves the drag
  // threshold, so that the presses of a double click stay the page's.
  bool move_armed_ = false;
};

}  // namespace weft::gtk
