/*
 * Builds and drives one GTK toplevel window holding a WebKit web view, and turns the GTK and
 * WebKit signals of both into calls on its WindowOwner. The constructor creates the page channel,
 * the view, an overlay and the window. It connects each signal to a static handler with this as
 * data, then loads the page. The destructor disconnects those handlers so that the widgets cannot
 * call into a destroyed object. Handlers and methods share state: the committed origin gates eval,
 * the held press and armed flag drive window moves, the saved place serves hide and show, and the
 * recorded GDK state feeds state().
 */
#include "gtk/app_window.hpp"

#include "gtk/edge_zones.hpp"
#include "gtk/media_settings.hpp"
#include "gtk/page_drawing.hpp"
#include "gtk/uri_origin.hpp"
#include "gtk/window_background.hpp"
#include "gtk/window_label.hpp"

namespace weft::gtk {
namespace {

WebKitSettings* make_settings() {
  // The caller owns the returned reference; the constructor drops it once the view has been
  // created with these settings.
  WebKitSettings* settings = webkit_settings_new();
  // Calls need peer connections; media devices are on by default.
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  // Scripts cannot open new windows on their own without the user's action.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  set_drawing_policy(settings);
  return settings;
}

}  // namespace

AppWindow::AppWindow(WindowOwner& owner, WebKitWebContext* context, const WindowOptions& options, GdkPixbuf* icon,
                     const WebviewSetup& webview)
    : owner_(owner), options_(options), local_origin_(webview.local_origin), page_url_(webview.url) {
  // The lambda reads page_origin() at call time, so each invocation carries the origin of the
  // document committed when it arrives.
  on_invocation_ = [this](std::string text, std::shared_ptr<ScriptReply> reply) {
    owner_.page_invocation(options_.label, page_origin(), std::move(text), std::move(reply));
  };
  on_files_ = [this](std::vector<std::string> paths) {
    WindowEventData event;
    event.kind = WindowEventData::Kind::DragDrop;
    event.paths = std::move(paths);
    owner_.window_event(options_.label, event);
  };
  // These fields are filled in before keep_navigation_local receives the struct's address.
  navigation_.local_origin = local_origin_;
  navigation_.open_external = [this](const std::string& uri) { owner_.open_external_link(uri); };

  // The channel receives the address of on_invocation_. Copy and assignment are deleted, so that
  // address stays valid until the destructor closes the channel.
  content_ = make_page_channel(webview, &on_invocation_);
  WebKitSettings* settings = make_settings();
  WebKitWebsitePolicies* policies = autoplay_policies();
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_,
                                       "settings", settings, "website-policies", policies, nullptr));
  // The view holds its own references to the policies and settings, so the local ones are
  // released.
  g_object_unref(policies);
  g_object_unref(settings);
  set_window_label(view_, options_.label);
  // This is called before any load starts, so the owner sees the view while it is still empty.
  owner_.web_view_created(options_.label, view_);
  keep_navigation_local(view_, &navigation_);
  // File drops are wired only when drag_drop is set; otherwise on_files_ is never handed out.
  if (options_.drag_drop) take_file_drops(GTK_WIDGET(view_), &on_files_);
  // The view must receive press, release and motion events for the move logic in on_view_button
  // and on_view_motion.
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_view_button), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_view_button), this);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_view_motion), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view_));
  // Edge zones are added only for a window without decorations that may still be resized.
  if (!options_.decorations && options_.resizable) add_edge_zones(window_, GTK_OVERLAY(overlay));
  gtk_container_add(GTK_CONTAINER(window_), overlay);
  apply_options(icon);
  if (options_.background) paint_background(window_, view_, *options_.background);
  redraw_when_exposed(window_);

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus), this);

  // Loading starts only after load-changed is connected, so the first commit is seen and sets
  // committed_origin_.
  webkit_web_view_load_uri(view_, page_url_.c_str());
  // This shows the overlay and the view, but not the window itself; that depends on
  // options_.visible.
  gtk_widget_show_all(overlay);
  if (options_.visible) {
    gtk_widget_show(GTK_WIDGET(window_));
    // Focus is requested only when the window is also shown.
    if (options_.focus) gtk_window_present(window_);
  }
}

AppWindow::~AppWindow() {
  // Nothing of this object may be called once it is gone: neither the
  // window's and view's signals (a teardown destroys them after us) nor the
  // page channel, whose content manager can outlive the view.
  close_page_channel(content_, &on_invocation_);
  // Releases this object's reference to the content manager after its handler has been detached.
  g_object_unref(content_);
  // view_ and window_ are null once on_destroy has run, and then there is nothing to disconnect or
  // destroy.
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    // Handlers whose data is navigation_ or on_files_ point into this object too, so they are
    // removed as well.
    g_signal_handlers_disconnect_by_data(view_, &navigation_);
    g_signal_handlers_disconnect_by_data(view_, &on_files_);
  }
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    // Destroying the window emits destroy, but this object's handler was just disconnected, so no
    // Destroyed event is reported from here.
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void AppWindow::apply_options(GdkPixbuf* icon) {
  gtk_window_set_title(window_, options_.title.c_str());
  gtk_window_set_default_size(window_, options_.width, options_.height);
  GdkGeometry hints{};
  int mask = 0;
  // Either bound alone turns on the minimum hint, and the other dimension then stays 0.
  if (options_.min_width > 0 || options_.min_height > 0) {
    hints.min_width = options_.min_width;
    hints.min_height = options_.min_height;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (options_.max_width > 0 || options_.max_height > 0) {
    // An unset maximum dimension becomes G_MAXINT16, so one limit does not cap the other. For
    // example, max_width 1200 with no max_height gives 1200 by 32767.
    hints.max_width = options_.max_width > 0 ? options_.max_width : G_MAXINT16;
    hints.max_height = options_.max_height > 0 ? options_.max_height : G_MAXINT16;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask) gtk_window_set_geometry_hints(window_, nullptr, &hints, static_cast<GdkWindowHints>(mask));
  // The web view's own minimum must not hold the window above the minimum asked for.
  gtk_widget_set_size_request(GTK_WIDGET(view_), 1, 1);
  if (options_.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window_, options_.decorations);
  gtk_window_set_resizable(window_, options_.resizable);
  gtk_window_set_keep_above(window_, options_.always_on_top);
  gtk_window_set_skip_taskbar_hint(window_, options_.skip_taskbar);
  gtk_window_set_accept_focus(window_, TRUE);
  if (icon) gtk_window_set_icon(window_, icon);
  // Maximise and fullscreen are requested here, before the window is shown.
  if (options_.maximized) gtk_window_maximize(window_);
  if (options_.fullscreen) gtk_window_fullscreen(window_);
}

const std::string& AppWindow::page_origin() const { return committed_origin_; }

// Only a hidden window with a recorded place is restored; showing a visible window changes nothing
// about its geometry.
Result<void> AppWindow::show() {
  // Shown again, the window comes back where it was, not where a new one would go.
  if (place_ && !gtk_widget_get_visible(GTK_WIDGET(window_))) {
    // Clearing the position policy keeps a centred window from being centred again.
    gtk_window_set_position(window_, GTK_WIN_POS_NONE);
    // Width 0 means the place holds only the maximised flag, so the window is not moved.
    if (place_->width > 0) {
      gtk_window_move(window_, place_->x, place_->y);
      gtk_window_resize(window_, place_->width, place_->height);
    }
    if (place_->maximized) gtk_window_maximize(window_);
  }
  hidden_ = false;
  gtk_widget_show(GTK_WIDGET(window_));
  return {};
}

Result<void> AppWindow::hide() {
  if (gtk_widget_get_visible(GTK_WIDGET(window_))) {
    // Starting from the previous place lets a maximised window keep its earlier normal geometry.
    // For example, a window at 100,50 sized 800x600 is hidden, then shown, maximised and hidden
    // again. place_ still holds 100,50 and 800x600, now with maximized true, so the next show
    // moves it there and maximises it.
    Place place = place_.value_or(Place{});
    place.maximized = gtk_window_is_maximized(window_);
    // A maximised window keeps the place it had before, if any.
    if (!place.maximized) {
      gtk_window_get_position(window_, &place.x, &place.y);
      gtk_window_get_size(window_, &place.width, &place.height);
    }
    place_ = place;
  }
  // hidden_ is set even when the window was already invisible, so hidden() reports what was last
  // requested.
  hidden_ = true;
  gtk_widget_hide(GTK_WIDGET(window_));
  return {};
}

// Iconified while unmapped, the window maps minimised.
Result<void> AppWindow::show_minimized() {
  (void)minimize();
  return show();
}

Result<void> AppWindow::focus() {
  // The time of the event being handled (a tray click, say) lets the window
  // manager give the focus despite its focus-stealing prevention.
  gtk_window_present_with_time(window_, gtk_get_current_event_time());
  return {};
}

Result<void> AppWindow::request_close() {
  WindowEventData event;
  event.kind = WindowEventData::Kind::CloseRequested;
  owner_.window_event(options_.label, event);
  // The owner may set event.prevented to veto the close. A window that is already destroyed
  // (window_ null) is left alone.
  if (!event.prevented && window_) {
    // Not at once: the request may come from inside a signal of the web view.
    g_idle_add(
        [](gpointer w) {
          gtk_widget_destroy(GTK_WIDGET(w));
          // Balances the g_object_ref taken when the idle source was added, which kept the window
          // object alive until this callback ran.
          g_object_unref(w);
          return G_SOURCE_REMOVE;
        },
        g_object_ref(window_));
  }
  return {};
}

Result<void> AppWindow::start_dragging() {
  // This fails unless the page is handling a primary press that has not been released yet.
  if (!held_press_) return fail("no primary button press to move the window with");
  move_armed_ = true;
  // A busy page asks late, maybe after the pointer has left and stopped: the
  // move begins now if the button is still down where it is.
  GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(GTK_WIDGET(window_)));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root)));
  double x = 0, y = 0;
  GdkModifierType mask{};
  gdk_window_get_device_position_double(root, pointer, &x, &y, &mask);
  // If the button is already up, only the armed flag remains, and the next primary press or
  // release clears it.
  if (mask & GDK_BUTTON1_MASK) begin_move_past_threshold(x, y);
  return {};
}

void AppWindow::begin_move_past_threshold(double x_root, double y_root) {
  // The press is copied because held_press_ is reset below, before its fields are used.
  const Press press = *held_press_;
  // Coordinates are truncated to ints for the threshold test. While the pointer is still inside
  // the threshold, the move stays armed and the next motion tries again.
  if (!gtk_drag_check_threshold(GTK_WIDGET(view_), static_cast<int>(press.x_root), static_cast<int>(press.y_root),
                                static_cast<int>(x_root), static_cast<int>(y_root))) {
    return;
  }
  move_armed_ = false;
  held_press_.reset();  // the window manager owns the pointer from here on
  gtk_window_begin_move_drag(window_, static_cast<int>(press.button), static_cast<int>(press.x_root),
                             static_cast<int>(press.y_root), press.time);
}

WindowState AppWindow::state() const {
  WindowState s;
  GtkWidget* widget = GTK_WIDGET(window_);
  s.visible = gtk_widget_get_visible(widget);
  // The minimised and fullscreen flags come from the state that on_window_state recorded, not from
  // a fresh query.
  s.minimized = gdk_state_ & GDK_WINDOW_STATE_ICONIFIED;
  s.maximized = gtk_window_is_maximized(window_);
  s.fullscreen = gdk_state_ & GDK_WINDOW_STATE_FULLSCREEN;
  s.focused = gtk_window_is_active(window_);
  s.decorated = gtk_window_get_decorated(window_);
  s.resizable = gtk_window_get_resizable(window_);
  s.title = gtk_window_get_title(window_) ? gtk_window_get_title(window_) : "";
  // Logical GTK sizes are multiplied by the scale factor: at scale 2, an 800x600 window reports
  // 1600x1200.
  const int scale = gtk_widget_get_scale_factor(widget);
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(window_, &x, &y);
  gtk_window_get_size(window_, &w, &h);
  // Until frame extents are read, the inner size also stands for the outer size, and the position
  // is GTK's own.
  s.geometry = {x * scale, y * scale, w * scale, h * scale, w * scale, h * scale, double(scale)};
  // Frame extents, which include decorations, are read only for a visible window that has a GDK
  // window.
  if (GdkWindow* gdk = gtk_widget_get_window(widget); gdk && s.visible) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    s.geometry.x = frame.x * scale;
    s.geometry.y = frame.y * scale;
    s.geometry.outer_width = frame.width * scale;
    s.geometry.outer_height = frame.height * scale;
  }
  return s;
}

Result<void> AppWindow::eval(std::string script) {
  // Only the local page may run scripts. The committed origin is used, so during a load that is
  // still under way the old document decides. The script's result and errors are not collected.
  if (page_origin() != local_origin_) return fail("the window does not show the local page");
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return {};
}

void AppWindow::report(WindowEventData::Kind kind) {
  WindowEventData event;
  event.kind = kind;
  owner_.window_event(options_.label, event);
}

gboolean AppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  (void)static_cast<AppWindow*>(self)->request_close();
  return TRUE;  // request_close destroys the window itself when nobody vetoed
}

void AppWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // These are set to null first, so the destructor skips disconnecting and destroying widgets that
  // GTK is tearing down.
  w->window_ = nullptr;
  w->view_ = nullptr;
  w->report(WindowEventData::Kind::Destroyed);
}

gboolean AppWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // Size and position are compared separately, so a move alone reports only Moved. The first
  // configure event compares against zeros and so usually reports both.
  if (event->width != w->last_width_ || event->height != w->last_height_) {
    w->last_width_ = event->width;
    w->last_height_ = event->height;
    w->report(WindowEventData::Kind::Resized);
  }
  if (event->x != w->last_x_ || event->y != w->last_y_) {
    w->last_x_ = event->x;
    w->last_y_ = event->y;
    w->report(WindowEventData::Kind::Moved);
  }
  // Returning FALSE lets GTK's own configure handling run.
  return FALSE;
}

gboolean AppWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  const auto changed = event->changed_mask;
  // The flags are stored before reporting, so a Resized handler that reads state() sees the new
  // ones.
  w->gdk_state_ = event->new_window_state;
  // A maximize or restore changes the size; the page's title bar learns of it
  // through Resized even when the configure event carried the same size.
  if (changed & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) w->report(WindowEventData::Kind::Resized);
  return FALSE;
}

gboolean AppWindow::on_focus(GtkWidget*, GdkEventFocus* event, gpointer self) {
  // Both focus signals share this handler, and event->in picks the event kind.
  static_cast<AppWindow*>(self)->report(event->in ? WindowEventData::Kind::Focused : WindowEventData::Kind::Blurred);
  return FALSE;
}

gboolean AppWindow::on_view_button(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // Other buttons neither record a press nor disarm a move.
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (event->type == GDK_BUTTON_PRESS) {
    w->held_press_ = Press{event->button, event->x_root, event->y_root, event->time};
  } else if (event->type == GDK_BUTTON_RELEASE) {
    w->held_press_.reset();
  }
  // Any primary press or release disarms a pending move, so a move requested during one click does
  // not carry over to the next.
  w->move_armed_ = false;
  return FALSE;  // the page gets every press and release
}

void AppWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  // A null URI gives an empty origin.
  w->committed_origin_ = uri ? uri_origin(uri) : std::string();
  // recovery_ learns of each start of the local page only, not of documents from other origins.
  if (w->committed_origin_ == w->local_origin_) w->recovery_.page_started();
  // The owner hears of every committed document, whatever its origin.
  w->owner_.page_started(w->options_.label);
}

// The view keeps its last picture and no new web process starts until it
// loads again (as WebKitGTK does): the page is loaded again, or stopped.
void AppWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                          gpointer self) {
  // Ended on purpose by whoever asked: nothing to recover from.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* w = static_cast<AppWindow*>(self);
  // Any reason other than the memory limit is worded as a crash.
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed";
  switch (w->recovery_.ended()) {
    case PageRecovery::Step::Reload:
      g_warning("the web process of the window %s %s: loading its page again", w->options_.label.c_str(), why);
      // Reload returns to the first document's URL, not to whatever page the view had navigated
      // to.
      webkit_web_view_load_uri(view, w->page_url_.c_str());
      break;
    case PageRecovery::Step::ShowStopped:
      g_warning("the web process of the window %s %s again: no longer reloading", w->options_.label.c_str(), why);
      // ShowStopped replaces the page with HTML built from the app name and the page URL, loaded
      // without a base URI.
      webkit_web_view_load_html(view, stopped_page_html(w->owner_.app_name(), w->page_url_).c_str(), nullptr);
      break;
    case PageRecovery::Step::None:
      break;
  }
}

gboolean AppWindow::on_view_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<AppWindow*>(self);
  // Only an armed move whose press is still held is handed on; otherwise the motion is left to the
  // page.
  if (w->move_armed_ && w->held_press_) w->begin_move_past_threshold(event->x_root, event->y_root);
  return FALSE;
}

}  // namespace weft::gtk
