// The framework commands the page may run when the allowed table lets it:
// the ones the web client uses and read-only queries. Everything else a page
// could ask of the framework is refused, so that no page changes windows, tray
// icons or menus behind the application's back.
#include <array>

#include "app_impl.hpp"
#include "args.hpp"

namespace weft {
namespace {

// Builds the refusal that every set returns for a name it does not handle, e.g. set "window" and
// name "set_title" give "Command window.set_title is not available to the page".
Error unavailable(std::string_view set, std::string_view name) {
  return Error{"Command " + std::string(set) + "." + std::string(name) + " is not available to the page"};
}

// Turns a platform call's outcome into the page's reply: the call's error as is, or JSON null on
// success.
Result<Json> done(Result<void> outcome) {
  if (!outcome) return Error{outcome.error()};
  return Json(nullptr);
}

// Answers read-only facts about the application from its context; any other name is refused.
Result<Json> app_command(App::Impl& impl, std::string_view name) {
  const Context& context = impl.context;
  if (name == "name") return Json(context.product_name);
  if (name == "version") return Json(context.version.to_string());
  if (name == "identifier") return Json(context.identifier);
  if (name == "bundle_type") return Json(nullptr);  // not run from an installer's bundle
  if (name == "supports_multiple_windows") return Json(true);
  if (name == "weft_version") return Json(WEFT_VERSION);
  return unavailable("app", name);
}

// Picks the call from the window's current state, so a maximized window is unmaximized and any
// other is maximized.
Result<Json> toggle_maximize(PlatformWindow& window) {
  return done(window.state().maximized ? window.unmaximize() : window.maximize());
}

Json size_of(int width, int height) { return {{"width", width}, {"height", height}}; }

// State fields come from the live window, while maximizable, minimizable, closable and
// always-on-top are read from the window's configuration and never from the platform.
Result<Json> window_query(const WindowConfig& config, const WindowState& state, std::string_view name) {
  const WindowGeometry& g = state.geometry;
  if (name == "is_maximized") return Json(state.maximized);
  if (name == "is_minimized") return Json(state.minimized);
  if (name == "is_visible") return Json(state.visible);
  if (name == "is_focused") return Json(state.focused);
  if (name == "is_fullscreen") return Json(state.fullscreen);
  if (name == "is_decorated") return Json(state.decorated);
  if (name == "is_resizable") return Json(state.resizable);
  if (name == "is_maximizable") return Json(config.maximizable);
  if (name == "is_minimizable") return Json(config.minimizable);
  if (name == "is_closable") return Json(config.closable);
  if (name == "is_always_on_top") return Json(config.always_on_top);  // the page cannot change it
  if (name == "is_enabled") return Json(true);
  if (name == "title") return Json(state.title);
  if (name == "inner_size") return size_of(g.width, g.height);
  if (name == "outer_size") return size_of(g.outer_width, g.outer_height);
  if (name == "outer_position") return Json{{"x", g.x}, {"y", g.y}};
  if (name == "scale_factor") return Json(g.scale_factor);
  return unavailable("window", name);
}

// get_all_windows lists every label in impl.windows without looking up the caller; every other
// name needs the calling window to be live.
Result<Json> window_command(App::Impl& impl, std::string_view name, std::string_view window) {
  if (name == "get_all_windows") {
    Json labels = Json::array();
    for (const auto& [label, entry] : impl.windows) labels.push_back(label);
    return labels;
  }
  // Always the calling window: a page addresses no other.
  auto target = impl.live_window(window);
  // A window that is not live ends the command with the lookup's error before any action or query
  // runs.
  if (!target) return Error{target.error()};
  PlatformWindow& calling = *target.value();
  if (name == "minimize") return done(calling.minimize());
  if (name == "toggle_maximize" || name == "internal_toggle_maximize") return toggle_maximize(calling);
  if (name == "close") return done(calling.request_close());
  if (name == "start_dragging") return done(calling.start_dragging());
  // Names that are none of the four actions fall through to the read-only queries, which refuse
  // anything else; the configuration is found under the label live_window just accepted.
  return window_query(*impl.windows.find(window)->second.config, calling.state(), name);
}

// Reports one web view per window, labelled like its window.
Result<Json> webview_command(App::Impl& impl, std::string_view name, std::string_view window) {
  if (name == "get_all_webviews") {
    Json webviews = Json::array();
    for (const auto& [label, entry] : impl.windows) webviews.push_back({{"label", label}, {"windowLabel", label}});
    return webviews;
  }
  // Both names need a live calling window, even though the position is the constant origin.
  if (name == "webview_size" || name == "webview_position") {
    auto target = impl.live_window(window);
    if (!target) return Error{target.error()};
    // Each window holds one web view that fills it.
    if (name == "webview_position") return Json{{"x", 0}, {"y", 0}};
    // The web view's size is the window's inner size, since the view fills it.
    const WindowGeometry geometry = target.value()->state().geometry;
    return size_of(geometry.width, geometry.height);
  }
  return unavailable("webview", name);
}

// Subscriptions are kept per calling window in impl.events; emits go through the application.
Result<Json> event_command(App::Impl& impl, std::string_view name, std::string_view window, const Json& args) {
  if (name == "listen" || name == "unlisten") {
    auto event = string_arg(args, name, "event");
    if (!event) return Error{event.error()};
    // The name is checked before any registration, so an invalid name never enters the hub.
    if (!valid_event_name(event.value())) return invalid_arg(name, "event", "invalid event name");
    auto handler = unsigned_arg(args, name, "handler");
    if (!handler) return Error{handler.error()};
    // Listening twice with one handler id leaves a single entry, and unlistening an unknown one
    // changes nothing.
    if (name == "listen") impl.events.listen(window, event.value(), handler.value());
    else impl.events.unlisten(window, event.value(), handler.value());
    return Json(nullptr);
  }
  if (name == "emit" || name == "emit_to") {
    auto event = string_arg(args, name, "event");
    if (!event) return Error{event.error()};
    // The payload is null when args is no object or has no "payload".
    const Json payload = args.is_object() ? args.value("payload", Json(nullptr)) : Json(nullptr);
    if (name == "emit") return done(impl.app->emit(event.value(), payload));
    // The target is a window's label, alone or as {"label": ...}.
    const Json target = args.value("target", Json(nullptr));
    // {"target": "main"} and {"target": {"label": "main"}} both give "main"; {"target": 3} is
    // refused.
    const Json label = target.is_object() ? target.value("label", Json(nullptr)) : target;
    if (!label.is_string()) return invalid_arg(name, "target", "expected a window label");
    return done(impl.app->emit_to(label.get<std::string>(), event.value(), payload));
  }
  return unavailable("event", name);
}

}  // namespace

// Nine sets belong to the framework; image, menu, path, tray and resources are known here but
// run_builtin_command refuses every name in them.
bool is_builtin_set(std::string_view set) {
  static constexpr std::array<std::string_view, 9> kSets = {"app",  "event", "image",     "menu", "path",
                                                            "tray", "window", "resources", "webview"};
  for (std::string_view known : kSets) {
    if (known == set) return true;
  }
  return false;
}

Result<Json> run_builtin_command(App::Impl& impl, std::string_view set, std::string_view name,
                                 std::string_view window, const Json& args) {
  // Only app, window, webview and event have handlers; any other set, such as tray, ends in the
  // refusal below.
  if (set == "app") return app_command(impl, name);
  if (set == "window") return window_command(impl, name, window);
  if (set == "webview") return webview_command(impl, name, window);
  if (set == "event") return event_command(impl, name, window, args);
  return unavailable(set, name);
}

}  // namespace weft
