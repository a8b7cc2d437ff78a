/*
 * Runs the application around a backend. The builder collects plugins, states, handlers and the
 * setup hook. run_returning then sets up the plugins, builds App::Impl and hands it to the
 * backend, whose loop calls back into on_ready, on_page_message, on_asset_request and the window
 * reports. Page messages pass the invoke-key, origin and window checks before going to a plugin on
 * the worker pool, a built-in command on the main thread, or the application's invoke handler.
 * Impl keeps the live windows by label, the event listeners and the failed flag, which replaces
 * the loop's exit code with the fatal one.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app_impl.hpp"
#include "invoke_key.hpp"
#include "weft/acl.hpp"
#include "weft/asset_server.hpp"
#include "weft/page_bridge.hpp"
#include "window_options.hpp"

namespace weft {
namespace {

// The workers that run plugin commands off the main thread.
constexpr unsigned kWorkerThreads = 2;

// Joins origin and page path with exactly one "/": "index.html" and "//index.html" both give
// origin + "/index.html".
std::string document_url(const std::string& origin, std::string_view url) {
  while (!url.empty() && url.front() == '/') url.remove_prefix(1);
  return origin + "/" + std::string(url);
}

}  // namespace

// Returns the fatal exit code so a caller can return report_fatal(...) directly; the line is
// flushed so it is written at once.
int report_fatal(std::string_view message) {
  std::string line(message);
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return kFatalExitCode;
}

// The invoke key is made fresh for each run; every window's bridge script carries it, and
// on_page_message compares each message against it.
App::Impl::Impl(Context context_in, Parts parts_in, Backend& backend_in)
    : context(std::move(context_in)),
      parts(std::move(parts_in)),
      backend(&backend_in),
      invoke_key(make_invoke_key()),
      pool(std::make_unique<TaskPool>(kWorkerThreads)) {}

// Tells the backend to let go of this host before the members are destroyed.
App::Impl::~Impl() { backend->detach(); }

void App::Impl::fatal(const std::string& message) {
  report_fatal(message);
  // What the failed start made is released with it.
  trays.clear();
  // failed stops the last window's Destroyed report from quitting with 0, and makes run_returning
  // return the fatal code instead of the loop's.
  failed = true;
  backend->quit(kFatalExitCode);
}

Result<void> App::Impl::create_window(const WindowConfig& config) {
  // The alphabet of event names: labels travel inside event targets.
  if (!valid_event_name(config.label)) return fail("invalid window label \"" + config.label + "\"");
  if (windows.count(config.label)) return fail("a window with the label " + config.label + " already exists");
  const std::string origin = backend->local_origin();
  WebviewSetup webview{origin, document_url(origin, config.url),
                       page_bridge_script(invoke_key, config.label, backend->page_transport_js())};
  // Keys the backend cannot honour only produce warnings; the window is still made.
  for (const std::string& warning : window_warnings(config, backend->window_traits().unhonoured_keys)) {
    backend->warn(warning);
  }
  // Registered first: the backend may report events while it makes the window.
  windows.emplace(config.label, WindowEntry{&config, nullptr});
  auto created = backend->create_window(window_options(config), context.default_window_icon, webview);
  // Looked up again rather than kept from emplace: a Destroyed report during creation erases the
  // entry, and the created window is then dropped.
  auto entry = windows.find(config.label);
  if (!created) {
    if (entry != windows.end()) windows.erase(entry);
    return Error{created.error()};
  }
  if (entry != windows.end()) entry->second.platform = std::move(created.value());
  return {};
}

void App::Impl::on_ready() {
  // Anything thrown here is a failed start like any other: reported, never an abort.
  std::string failure;
  try {
    // Windows are made in the order of context.windows, skipping those with create false; the
    // first failure ends the start before the setup hook runs.
    for (const WindowConfig& config : context.windows) {
      if (!config.create) continue;
      if (auto created = create_window(config); !created) return fatal("Failed to setup app: " + created.error());
    }
    if (!parts.setup) return;
    // Set only now, so an exception from window creation is reported without this text and one
    // from the hook with it: a throw of "boom" in the hook gives "Failed to setup app: error
    // encountered during setup hook: boom".
    failure = "error encountered during setup hook: ";
    if (auto done = parts.setup(*app); !done) return fatal("Failed to setup app: " + failure + done.error());
    return;
  } catch (const std::exception& e) {
    failure += e.what();
  } catch (...) {
    failure += "unknown error";
  }
  fatal("Failed to setup app: " + failure);
}

void App::Impl::on_page_message(PageMessage message, Reply reply) {
  const std::string& command = message.command;
  // Only this application's own pages reach anything, the application's commands included.
  if (!same_key(message.invoke_key, invoke_key)) {
    return reply(false, Json("Command " + command + " refused: invalid invoke key"));
  }
  // Only the first failing check answers, so a message with both a wrong key and a wrong origin is
  // refused for the key.
  if (message.origin != backend->local_origin()) {
    return reply(false, Json("Command " + command + " not allowed from origin " + message.origin));
  }
  // Only the webview named like its window is accepted; any other webview label is refused as an
  // unknown window.
  if (!windows.count(message.window_label) || message.webview_label != message.window_label) {
    return reply(false, Json("Command " + command + " refused: unknown window " + message.window_label));
  }
  // A dot sends the command to the framework: "window.is_maximized" goes there,
  // "set_close_to_tray" to the application's handler.
  if (command.find('.') != std::string::npos) return run_framework_command(message, std::move(reply));
  run_application_command(std::move(message), std::move(reply));
}

void App::Impl::run_framework_command(const PageMessage& message, Reply reply) {
  const std::string& command = message.command;
  // local_origin is true because on_page_message has already refused every other origin.
  const Caller caller{true, message.window_label, message.webview_label};
  if (auto allowed = check_allowed(context.allowed_commands, command, caller); !allowed) {
    return reply(false, Json(allowed.error()));
  }
  const auto dot = command.find('.');
  // Split at the first dot: "autostart.is_enabled" gives set "autostart" and name "is_enabled";
  // any later dots stay in the name.
  const std::string set = command.substr(0, dot), name = command.substr(dot + 1);
  // Only the first plugin of that name is used; run_returning refuses plugins named like a
  // built-in set, so a plugin never shadows one.
  for (const auto& plugin : parts.plugins) {
    if (plugin->name() != set) continue;
    // Plugins run on the workers; the backend carries the answer back.
    return pool->submit([plugin = plugin.get(), name, args = message.args, reply = std::move(reply)] {
      try {
        Result<Json> answer = plugin->invoke(name, args);
        if (answer) reply(true, std::move(answer.value()));
        else reply(false, Json(answer.error()));
      } catch (const std::exception& e) {
        reply(false, Json(std::string(e.what())));
      }
    });
  }
  // No plugin has that set name: the built-in sets run here on the main thread and answer before
  // this returns.
  Result<Json> answer = run_builtin_command(*this, set, name, message.window_label, message.args);
  if (answer) reply(true, std::move(answer.value()));
  else reply(false, Json(answer.error()));
}

void App::Impl::run_application_command(PageMessage message, Reply reply) {
  // Copied, since message is moved into the invocation on the next line.
  const std::string command = message.command;
  Invocation invocation(*app, std::move(message.window_label), command, std::move(message.args), std::move(reply));
  bool handled = false;
  try {
    // With no handler installed, handled stays false and the command is answered "not found".
    handled = parts.invoke_handler && parts.invoke_handler(invocation);
  } catch (const std::exception& e) {
    // If the handler answered before throwing, the exception is dropped and that first answer
    // stands.
    if (!invocation.answered()) invocation.reject(e.what());
    return;
  }
  if (invocation.answered()) return;
  // A handler that returns true without answering gets "gave no answer"; one that returns false
  // without answering gets "not found".
  invocation.reject(handled ? "Command " + command + " gave no answer" : "Command " + command + " not found");
}

AssetResponse App::Impl::on_asset_request(const AssetRequest& request) {
  return serve_asset(context.assets, request.path, backend->local_origin());
}

void App::Impl::on_window_event(std::string_view label, WindowEventData& event) {
  auto entry = windows.find(label);
  // Reports for labels the core no longer keeps, such as a second Destroyed, are ignored.
  if (entry == windows.end()) return;
  // A window reporting its end may have let go of its toolkit window already:
  // from here on every call on it is answered "no window with the label …".
  std::shared_ptr<PlatformWindow> gone;
  if (event.kind == WindowEventData::Kind::Destroyed) gone = std::move(entry->second.platform);
  Window window(*app, std::string(label));
  WindowEvent view(event);
  // Application handlers run in registration order and before the core's own handling, so on
  // Destroyed the label is still in windows while they run.
  for (const WindowEventHandler& handler : parts.window_event_handlers) handler(window, view);

  switch (event.kind) {
    case WindowEventData::Kind::Resized:
      // The size is sent only to a page that listens for window:resized, and a failed delivery is
      // ignored.
      if (PlatformWindow* resized = this->window(label); resized && events.listens(label, "window:resized")) {
        const WindowGeometry geometry = resized->state().geometry;
        (void)deliver(label, "window:resized", {{"width", geometry.width}, {"height", geometry.height}});
      }
      break;
    case WindowEventData::Kind::Destroyed:
      windows.erase(entry);
      events.forget(label);
      // Let go of from the loop, not inside the window's own report.
      if (gone) backend->post([gone] {});
      // Closing the last window quits with 0, except after a failed start, which has already asked
      // to quit with the fatal code.
      if (windows.empty() && !failed) backend->quit(0);
      break;
    default:
      break;
  }
}

// A new document starts with no listeners; those registered by the previous document are dropped.
void App::Impl::on_page_started(std::string_view label) { events.forget(label); }

// Fails with live_window's error when the window is missing; otherwise the payload is dumped
// compactly and run in the page through the dispatch script.
Result<void> App::Impl::deliver(std::string_view window, std::string_view event, const Json& payload) {
  auto target = live_window(window);
  if (!target) return Error{target.error()};
  // Text that is not UTF-8 cannot be written as JSON; it is replaced, not thrown over.
  const std::string json = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  return target.value()->eval(page_dispatch_script(event, json));
}

// ---- App ----

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->app = this; }
App::~App() = default;

// A lookup by type of a state given to Builder::add_state; nullptr when no state of that type was
// added.
void* App::state_of(std::type_index type) const {
  auto it = impl_->parts.states.find(type);
  return it == impl_->parts.states.end() ? nullptr : it->second.get();
}

bool App::has_window(std::string_view label) const { return impl_->windows.count(label) != 0; }

std::optional<Window> App::get_window(std::string_view label) {
  if (!has_window(label)) return std::nullopt;
  return Window(*this, std::string(label));
}

// Labels come out sorted, since windows is an ordered map.
std::vector<std::string> App::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, entry] : impl_->windows) labels.push_back(label);
  return labels;
}

const std::optional<Image>& App::default_window_icon() const { return impl_->context.default_window_icon; }
const Context& App::context() const { return impl_->context; }
Backend& App::backend() { return *impl_->backend; }

// Each listening window is tried even after an earlier one fails. The last failure is returned,
// and success when nothing fails or no window listens.
Result<void> App::emit(std::string_view event, const Json& payload) {
  if (!valid_event_name(event)) return fail("invalid event name \"" + std::string(event) + "\"");
  Result<void> outcome;
  for (const auto& [label, entry] : impl_->windows) {
    if (!impl_->events.listens(label, event)) continue;
    if (auto delivered = impl_->deliver(label, event, payload); !delivered) outcome = delivered;
  }
  return outcome;
}

Result<void> App::emit_to(std::string_view window_label, std::string_view event, const Json& payload) {
  if (!valid_event_name(event)) return fail("invalid event name \"" + std::string(event) + "\"");
  if (!has_window(window_label)) return fail("window " + std::string(window_label) + " not found");
  // A window that does not listen is not an error: nothing is sent and success is returned.
  if (!impl_->events.listens(window_label, event)) return {};
  return impl_->deliver(window_label, event, payload);
}

// Only asks the backend to quit, and always reports success.
Result<void> App::exit(int code) {
  impl_->backend->quit(code);
  return {};
}

// ---- Builder ----

Builder::Builder() : parts_(std::make_unique<App::Parts>()) {}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  parts_->plugins.push_back(std::move(plugin));
  return *this;
}

// emplace keeps the first state of a type, so a second add_state for that type is ignored.
Builder& Builder::add_state(std::type_index type, std::shared_ptr<void> value) {
  parts_->states.emplace(type, std::move(value));
  return *this;
}

// A later handler replaces the earlier one, as with setup; window event handlers accumulate
// instead.
Builder& Builder::invoke_handler(InvokeHandler handler) {
  parts_->invoke_handler = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  parts_->setup = std::move(hook);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
  parts_->window_event_handlers.push_back(std::move(handler));
  return *this;
}

Result<int> Builder::run_returning(Context context, Backend& backend) && {
  // Building starts threads and reads the system's entropy; a failure of
  // either (or a throwing plugin or backend) is an error, never an abort.
  try {
    // Plugins are checked and set up in order before the backend starts; the first bad name or
    // failed setup ends the run with its error.
    for (const auto& plugin : parts_->plugins) {
      if (is_builtin_set(plugin->name()) || plugin->name().find('.') != std::string::npos) {
        return fail("a plugin cannot be named " + plugin->name());
      }
      if (auto ready = plugin->setup(context.package); !ready) {
        return fail("plugin " + plugin->name() + " failed to set up: " + ready.error());
      }
    }
    // The parts move into the Impl, so the builder holds nothing usable afterwards, as the &&
    // qualifier implies.
    App app(std::make_unique<App::Impl>(std::move(context), std::move(*parts_), backend));
    App::Impl& impl = *app.impl_;
    if (auto ready = impl.backend->init(impl); !ready) return Error{ready.error()};
    const int code = impl.backend->run();
    // A fatal report during the loop overrides whatever code the loop returned.
    return impl.failed ? kFatalExitCode : code;
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("unknown error");
  }
}

// Returns only on failure; on success the process exits with the loop's code after the App has
// been destroyed inside run_returning.
Error Builder::run(Context context, Backend& backend) && {
  Result<int> code = std::move(*this).run_returning(std::move(context), backend);
  if (!code) return Error{code.error()};
  std::exit(code.value());
}

}  // namespace weft
