#include <algorithm>
#include <chrono>
#include <thread>

#include "weft/headless.hpp"

namespace weft {
namespace {

// Long enough for any worker; only a hung command reaches it.
constexpr auto kAnswerPatience = std::chrono::seconds(30);

}  // namespace

HeadlessBackend::HeadlessBackend(std::string local_origin) : local_origin_(std::move(local_origin)) {}

std::string HeadlessBackend::page_transport_js() const { return "window.__weft_headless_send__"; }

Result<void> HeadlessBackend::init(BackendHost& host) {
  if (init_error_) return fail(*init_error_);
  host_ = &host;
  return {};
}

int HeadlessBackend::run() {
  main_thread_ = std::this_thread::get_id();
  host_->on_ready();
  pump();
  if (running() && scenario_) scenario_(*this);
  pump();
  return exit_code_.value_or(kStillRunning);
}

void HeadlessBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

void HeadlessBackend::pump() {
  while (running()) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void HeadlessBackend::quit(int exit_code) {
  if (!exit_code_) exit_code_ = exit_code;
}

Result<HeadlessBackend::Window*> HeadlessBackend::operate(std::string_view op, std::string_view label) {
  operations_.push_back(std::string(op) + " " + std::string(label));
  if (auto it = op_errors_.find(op); it != op_errors_.end()) return fail(it->second);
  auto window = windows_.find(label);
  if (window == windows_.end()) return fail("no window " + std::string(label));
  return &window->second;
}

Result<void> HeadlessBackend::create_window(const WindowConfig& config, const std::optional<Image>& icon,
                                            const WebviewSetup& webview) {
  operations_.push_back("create " + config.label);
  if (window_error_) return fail(*window_error_);
  if (windows_.count(config.label)) return fail("a window " + config.label + " exists already");
  Window window{config, icon, webview, {}, {}};
  WindowState& state = window.state;
  state.visible = config.visible;
  state.focused = config.visible && config.focus;
  state.maximized = config.maximized;
  state.fullscreen = config.fullscreen;
  state.decorated = config.decorations;
  state.resizable = config.resizable;
  state.title = config.title;
  state.geometry.width = state.geometry.outer_width = static_cast<int>(config.width);
  state.geometry.height = state.geometry.outer_height = static_cast<int>(config.height);
  windows_.emplace(config.label, std::move(window));
  return {};
}

Result<void> HeadlessBackend::show(std::string_view label) {
  auto w = operate("show", label);
  if (!w) return Error{w.error()};
  w.value()->state.visible = true;
  return {};
}

Result<void> HeadlessBackend::hide(std::string_view label) {
  auto w = operate("hide", label);
  if (!w) return Error{w.error()};
  w.value()->state.visible = false;
  w.value()->state.focused = false;
  return {};
}

Result<void> HeadlessBackend::minimize(std::string_view label) {
  auto w = operate("minimize", label);
  if (!w) return Error{w.error()};
  w.value()->state.minimized = true;
  w.value()->state.focused = false;
  return {};
}

Result<void> HeadlessBackend::unminimize(std::string_view label) {
  auto w = operate("unminimize", label);
  if (!w) return Error{w.error()};
  w.value()->state.minimized = false;
  return {};
}

Result<void> HeadlessBackend::set_focus(std::string_view label) {
  auto w = operate("set_focus", label);
  if (!w) return Error{w.error()};
  WindowState& state = w.value()->state;
  // A toolkit gives no focus to a window that is hidden or minimised.
  state.focused = state.visible && !state.minimized;
  return {};
}

Result<void> HeadlessBackend::maximize(std::string_view label) {
  auto w = operate("maximize", label);
  if (!w) return Error{w.error()};
  w.value()->state.maximized = true;
  return {};
}

Result<void> HeadlessBackend::unmaximize(std::string_view label) {
  auto w = operate("unmaximize", label);
  if (!w) return Error{w.error()};
  w.value()->state.maximized = false;
  return {};
}

Result<void> HeadlessBackend::close(std::string_view label) {
  auto w = operate("close", label);
  if (!w) return Error{w.error()};
  // Like a toolkit, the request is handled from the loop, not inside the call.
  post([this, label = std::string(label)] { request_close(label); });
  return {};
}

Result<void> HeadlessBackend::start_dragging(std::string_view label) {
  auto w = operate("start_dragging", label);
  if (!w) return Error{w.error()};
  return {};
}

Result<WindowState> HeadlessBackend::window_state(std::string_view label) const {
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail("no window " + std::string(label));
  return it->second.state;
}

Result<void> HeadlessBackend::eval(std::string_view label, std::string script) {
  if (auto it = op_errors_.find("eval"); it != op_errors_.end()) return fail(it->second);
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail("no window " + std::string(label));
  it->second.scripts.push_back(std::move(script));
  return {};
}

Result<void> HeadlessBackend::create_tray(const TraySpec& spec) {
  if (tray_error_) return fail(*tray_error_);
  if (trays_.count(spec.id)) return fail("a tray icon " + spec.id + " exists already");
  trays_.emplace(spec.id, spec);
  return {};
}

Result<void> HeadlessBackend::remove_tray(std::string_view id) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return fail("no tray icon " + std::string(id));
  trays_.erase(it);
  return {};
}

Result<void> HeadlessBackend::open_external(std::string_view url) {
  opened_links_.emplace_back(url);
  return {};
}

// ---- the page ----

std::shared_ptr<HeadlessBackend::Slot> HeadlessBackend::deliver(PageMessage message) {
  auto slot = std::make_shared<Slot>();
  slots_.push_back(slot);
  host_->on_page_message(std::move(message), [this, slot](bool ok, Json value) {
    auto record = [slot, ok, value = std::move(value)]() mutable {
      if (++slot->answers == 1) slot->answer = Answer{ok, std::move(value)};
    };
    // An answer from a worker is carried over to the main thread, as a toolkit's would be.
    if (std::this_thread::get_id() == main_thread_) record();
    else post(std::move(record));
  });
  return slot;
}

std::optional<HeadlessBackend::Answer> HeadlessBackend::invoke(PageMessage message) {
  if (!running() || !host_) return std::nullopt;
  auto slot = deliver(std::move(message));
  const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
  while (true) {
    pump();
    if (slot->answers > 0) return slot->answer;
    if (!running()) return std::nullopt;
    std::unique_lock lock(mutex_);
    if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return std::nullopt;
  }
}

void HeadlessBackend::send_from_page(std::string_view label, std::string command, Json args) {
  if (!running() || !host_) return;
  (void)deliver(PageMessage{std::string(label), std::string(label), local_origin_, invoke_key_of(label),
                            std::move(command), std::move(args)});
}

std::optional<HeadlessBackend::Answer> HeadlessBackend::invoke_from_page(std::string_view label, std::string command,
                                                                       Json args) {
  return invoke(PageMessage{std::string(label), std::string(label), local_origin_, invoke_key_of(label),
                            std::move(command), std::move(args)});
}

std::string HeadlessBackend::invoke_key_of(std::string_view label) const {
  const Window* w = window(label);
  if (!w) return {};
  // The first quoted run of 64 lower-case hex digits. A plain scan: <regex>
  // alone doubled this file's build time.
  constexpr std::size_t kLength = 64;
  const std::string& script = w->webview.init_script;
  const auto is_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  for (auto quote = script.find('"'); quote != std::string::npos; quote = script.find('"', quote + 1)) {
    const std::size_t end = quote + 1 + kLength;
    if (end >= script.size() || script[end] != '"') continue;
    if (std::all_of(script.begin() + quote + 1, script.begin() + end, is_hex)) return script.substr(quote + 1, kLength);
  }
  return {};
}

bool HeadlessBackend::every_call_answered_once() const {
  for (const auto& slot : slots_) {
    if (slot->answers != 1) return false;
  }
  return true;
}

std::vector<std::pair<std::string, Json>> HeadlessBackend::delivered_events(std::string_view label) const {
  std::vector<std::pair<std::string, Json>> events;
  const Window* w = window(label);
  if (!w) return events;
  static constexpr std::string_view kCall = "__dispatch(";
  for (const std::string& script : w->scripts) {
    const auto start = script.rfind(kCall);
    const auto end = script.rfind(')');
    if (start == std::string::npos || end == std::string::npos || end < start + kCall.size()) continue;
    // The call's arguments, "event",payload, read as a JSON array.
    std::string arguments = "[";
    arguments.append(script, start + kCall.size(), end - start - kCall.size());
    arguments += ']';
    const Json call = Json::parse(arguments, nullptr, false);
    if (call.is_array() && call.size() == 2 && call[0].is_string()) events.emplace_back(call[0], call[1]);
  }
  return events;
}

AssetResponse HeadlessBackend::request_asset(std::string_view label, std::string path) {
  if (!host_) return AssetResponse{500, "text/plain", {}, {}};
  return host_->on_asset_request(AssetRequest{std::string(label), std::move(path), "GET"});
}

// ---- the user ----

void HeadlessBackend::deliver_tray(std::string_view id, const TrayIconEvent& event) {
  auto tray = trays_.find(id);
  if (!running() || !host_ || tray == trays_.end()) return;
  host_->on_tray_event(id, event);
  // The tray opens its menu after the event was delivered, on a release.
  const bool release = event.kind == TrayIconEvent::Kind::Click && event.state == ButtonState::Up;
  const bool opens = event.button == MouseButton::Right ||
                     (event.button == MouseButton::Left && tray->second.menu_on_left_click);
  if (release && opens && trays_.count(id)) ++menu_openings_[std::string(id)];
  pump();
}

void HeadlessBackend::tray_click(std::string_view id, MouseButton button, ButtonState state) {
  deliver_tray(id, TrayIconEvent{TrayIconEvent::Kind::Click, button, state, 0, 0});
}

void HeadlessBackend::tray_double_click(std::string_view id, MouseButton button) {
  tray_click(id, button, ButtonState::Down);
  tray_click(id, button, ButtonState::Up);
  tray_click(id, button, ButtonState::Down);
  deliver_tray(id, TrayIconEvent{TrayIconEvent::Kind::DoubleClick, button, ButtonState::Down, 0, 0});
  tray_click(id, button, ButtonState::Up);
}

void HeadlessBackend::tray_pointer(std::string_view id, TrayIconEvent::Kind kind) {
  deliver_tray(id, TrayIconEvent{kind, MouseButton::Left, ButtonState::Up, 0, 0});
}

void HeadlessBackend::choose_menu_item(std::string_view id) {
  if (!running() || !host_) return;
  host_->on_menu_event(id);
  pump();
}

void HeadlessBackend::request_close(std::string_view label) {
  if (!running() || !host_ || !windows_.count(label)) return;
  WindowEventData event{WindowEventData::Kind::CloseRequested, {}, false};
  host_->on_window_event(label, event);
  if (event.prevented) return pump();
  windows_.erase(windows_.find(label));
  WindowEventData destroyed{WindowEventData::Kind::Destroyed, {}, false};
  if (host_) host_->on_window_event(label, destroyed);
  pump();
}

void HeadlessBackend::resize(std::string_view label, int width, int height) {
  auto it = windows_.find(label);
  if (!running() || !host_ || it == windows_.end()) return;
  WindowGeometry& g = it->second.state.geometry;
  g.width = g.outer_width = width;
  g.height = g.outer_height = height;
  WindowEventData event{WindowEventData::Kind::Resized, {}, false};
  host_->on_window_event(label, event);
  pump();
}

void HeadlessBackend::drop_files(std::string_view label, std::vector<std::string> paths) {
  if (!running() || !host_ || !windows_.count(label)) return;
  WindowEventData event{WindowEventData::Kind::DragDrop, std::move(paths), false};
  host_->on_window_event(label, event);
  pump();
}

void HeadlessBackend::reload(std::string_view label) {
  if (!running() || !host_ || !windows_.count(label)) return;
  host_->on_page_started(label);
  pump();
}

// ---- inspection ----

const HeadlessBackend::Window* HeadlessBackend::window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

const TraySpec* HeadlessBackend::tray(std::string_view id) const {
  auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : &it->second;
}

void HeadlessBackend::clear_records() {
  operations_.clear();
  opened_links_.clear();
  for (auto& [label, window] : windows_) window.scripts.clear();
  std::erase_if(slots_, [](const std::shared_ptr<Slot>& slot) { return slot->answers == 1; });
}

int HeadlessBackend::menu_openings(std::string_view id) const {
  auto it = menu_openings_.find(id);
  return it == menu_openings_.end() ? 0 : it->second;
}

}  // namespace weft
