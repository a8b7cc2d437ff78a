/*
 * Implements a backend with no toolkit, whose windows and tray icons are records in maps; the core
 * is driven and inspected from code. Each platform operation is logged and can be made to fail on
 * purpose. The driver plays the page and the user by calling the host directly. Work posted from
 * any thread is queued under a mutex and run by pump on the calling thread. Every page call gets a
 * slot, so it can later be checked that each call was answered exactly once.
 */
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

// A configured init error fails before host_ is set, so later driver calls that check host_ do
// nothing.
Result<void> HeadlessBackend::init(BackendHost& host) {
  if (init_error_) return fail(*init_error_);
  host_ = &host;
  return {};
}

// The scenario runs only if nothing quit during the first drain. The returned code is the first
// quit code, or kStillRunning if quit was never called.
int HeadlessBackend::run() {
  main_thread_ = std::this_thread::get_id();
  host_->on_ready();
  pump();
  if (running() && scenario_) scenario_(*this);
  pump();
  return exit_code_.value_or(kStillRunning);
}

// Callable from any thread: the push happens under mutex_, and notify_all wakes invoke while it
// waits for tasks.
void HeadlessBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

// Tasks are popped one at a time and run outside the lock, so a task may post more work, which
// this same loop then runs. The loop stops when the queue is empty or running() turns false.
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

// Only the first quit counts; later codes are ignored.
void HeadlessBackend::quit(int exit_code) {
  if (!exit_code_) exit_code_ = exit_code;
}

// What the core holds of a window: each operation is recorded and carried
// out on the window's record, found by label (the driver may have closed it).
class HeadlessBackend::WindowHandle final : public PlatformWindow {
 public:
  WindowHandle(HeadlessBackend& backend, std::string label) : backend_(backend), label_(std::move(label)) {}

  Result<void> show() override { return change("show", [](WindowState& s) { s.visible = true; }); }
  Result<void> hide() override {
    return change("hide", [](WindowState& s) { s.visible = s.focused = false; });
  }
  bool hidden() const override { return !state().visible; }
  Result<void> show_minimized() override {
    return change("show_minimized", [](WindowState& s) {
      s.visible = s.minimized = true;
      s.focused = false;
    });
  }
  Result<void> minimize() override {
    return change("minimize", [](WindowState& s) {
      s.minimized = true;
      s.focused = false;
    });
  }
  Result<void> unminimize() override { return change("unminimize", [](WindowState& s) { s.minimized = false; }); }
  Result<void> focus() override {
    // A toolkit gives no focus to a window that is hidden or minimised.
    return change("set_focus", [](WindowState& s) { s.focused = s.visible && !s.minimized; });
  }
  Result<void> maximize() override { return change("maximize", [](WindowState& s) { s.maximized = true; }); }
  Result<void> unmaximize() override { return change("unmaximize", [](WindowState& s) { s.maximized = false; }); }
  Result<void> request_close() override {
    // The close is logged and checked now. The posted task copies the label, so it does not depend
    // on this handle still existing when the loop runs it.
    if (auto w = backend_.operate("close", label_); !w) return Error{w.error()};
    // Like a toolkit, the request is handled from the loop, not inside the call.
    backend_.post([&backend = backend_, label = label_] { backend.request_close(label); });
    return {};
  }
  // Dragging only logs the operation and checks that the window exists.
  Result<void> start_dragging() override { return change("start_dragging", [](WindowState&) {}); }
  // A window that is gone yields a default-constructed state, not an error.
  WindowState state() const override {
    const Window* w = backend_.window(label_);
    return w ? w->state : WindowState{};
  }
  // eval does not go through operate, so it is not logged. An injected "eval" error still fails
  // it, and the script is kept on the window for delivered_events to read.
  Result<void> eval(std::string script) override {
    if (auto it = backend_.op_errors_.find("eval"); it != backend_.op_errors_.end()) return fail(it->second);
    auto it = backend_.windows_.find(label_);
    if (it == backend_.windows_.end()) return fail("no window " + label_);
    it->second.scripts.push_back(std::move(script));
    return {};
  }

 private:
  // The shared path of the state-changing operations. operate logs op and returns any injected
  // failure or missing window, and only after that does apply change the record.
  Result<void> change(std::string_view op, void (*apply)(WindowState&)) {
    auto w = backend_.operate(op, label_);
    if (!w) return Error{w.error()};
    apply(w.value()->state);
    return {};
  }

  HeadlessBackend& backend_;
  std::string label_;
};

// What the core holds of a tray icon; the record goes with it.
class HeadlessBackend::TrayHandle final : public PlatformTray {
 public:
  TrayHandle(HeadlessBackend& backend, std::string id) : backend_(backend), id_(std::move(id)) {}
  // Destroying the handle removes the tray record, so later driver calls for that id find nothing
  // and return.
  ~TrayHandle() override {
    if (auto it = backend_.trays_.find(id_); it != backend_.trays_.end()) backend_.trays_.erase(it);
  }
  bool shown() const override {
    auto it = backend_.trays_.find(id_);
    return it != backend_.trays_.end() && it->second.shown;
  }

 private:
  HeadlessBackend& backend_;
  std::string id_;
};

// Every call is logged as "<op> <label>", for example "hide main", before any check, so failed
// operations appear too. An injected error for op takes precedence over a missing window.
Result<HeadlessBackend::Window*> HeadlessBackend::operate(std::string_view op, std::string_view label) {
  operations_.push_back(std::string(op) + " " + std::string(label));
  if (auto it = op_errors_.find(op); it != op_errors_.end()) return fail(it->second);
  auto window = windows_.find(label);
  if (window == windows_.end()) return fail("no window " + std::string(label));
  return &window->second;
}

// Creation is logged even when it fails, and labels must be unique. The first state copies the
// options: focus is set only when the window is also visible, and inner and outer sizes start
// equal.
Result<std::unique_ptr<PlatformWindow>> HeadlessBackend::create_window(const WindowOptions& options,
                                                                       const std::optional<Image>& icon,
                                                                       const WebviewSetup& webview) {
  operations_.push_back("create " + options.label);
  if (window_error_) return fail(*window_error_);
  if (windows_.count(options.label)) return fail("a window " + options.label + " exists already");
  Window window{options, icon, webview, {}, {}};
  WindowState& state = window.state;
  state.visible = options.visible;
  state.focused = options.visible && options.focus;
  state.maximized = options.maximized;
  state.fullscreen = options.fullscreen;
  state.decorated = options.decorations;
  state.resizable = options.resizable;
  state.title = options.title;
  state.geometry.width = state.geometry.outer_width = options.width;
  state.geometry.height = state.geometry.outer_height = options.height;
  windows_.emplace(options.label, std::move(window));
  return std::unique_ptr<PlatformWindow>(std::make_unique<WindowHandle>(*this, options.label));
}

// Tray ids must be unique; an injected tray error fails before the duplicate check.
Result<std::unique_ptr<PlatformTray>> HeadlessBackend::create_tray(const TraySpec& spec, TrayHandlers handlers) {
  if (tray_error_) return fail(*tray_error_);
  if (trays_.count(spec.id)) return fail("a tray icon " + spec.id + " exists already");
  trays_.emplace(spec.id, Tray{spec, std::move(handlers)});
  return std::unique_ptr<PlatformTray>(std::make_unique<TrayHandle>(*this, spec.id));
}

// Links are only recorded, never opened.
Result<void> HeadlessBackend::open_external(std::string_view url) {
  opened_links_.emplace_back(url);
  return {};
}

// ---- the page ----

std::shared_ptr<HeadlessBackend::Slot> HeadlessBackend::deliver(PageMessage message) {
  // Every page message gets a slot kept in slots_. The reply stores only the first answer but
  // counts all of them, so a second answer leaves answers at 2, and every_call_answered_once then
  // reports false.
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

// A blocking page call: it pumps until the slot has an answer and returns it. It returns nullopt
// if the app stops running, or if no task is posted before 30 seconds from the start.
std::optional<HeadlessBackend::Answer> HeadlessBackend::invoke(PageMessage message) {
  if (!running() || !host_) return std::nullopt;
  auto slot = deliver(std::move(message));
  const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
  while (true) {
    pump();
    if (slot->answers > 0) return slot->answer;
    if (!running()) return std::nullopt;
    // The lock is taken before the queue is checked, so a task posted between pump and here is
    // seen by the predicate instead of being missed.
    std::unique_lock lock(mutex_);
    if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return std::nullopt;
  }
}

// The caller does not wait for an answer, but the slot is still tracked, so the call counts in
// every_call_answered_once.
void HeadlessBackend::send_from_page(std::string_view label, std::string command, Json args) {
  if (!running() || !host_) return;
  (void)deliver(PageMessage{std::string(label), std::string(label), local_origin_, invoke_key_of(label),
                            std::move(command), std::move(args)});
}

// Window and webview are both the label, and the invoke key is read from that window's init
// script.
std::optional<HeadlessBackend::Answer> HeadlessBackend::invoke_from_page(std::string_view label, std::string command,
                                                                       Json args) {
  return invoke(PageMessage{std::string(label), std::string(label), local_origin_, invoke_key_of(label),
                            std::move(command), std::move(args)});
}

// Each quote is tried as an opening quote: the 64 characters after it must all be 0–9 or a–f and
// be followed by a closing quote. A quote at index 10, for example, needs one at index 75. Returns
// the first such run, or "" when the window is gone or nothing matches.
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

// False if any tracked call went unanswered or was answered twice; true when there are no calls at
// all.
bool HeadlessBackend::every_call_answered_once() const {
  for (const auto& slot : slots_) {
    if (slot->answers != 1) return false;
  }
  return true;
}

// Reads events back from the scripts given to eval. In each script, the text between the last
// "__dispatch(" and the last ")" is wrapped in brackets and parsed with exceptions off. For
// example, __dispatch("saved",{"n":1}) yields the pair ("saved", {"n":1}). Anything that is not a
// two-element array with a string first is skipped.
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

// Without a host the request gets a plain-text 500; otherwise it reaches the host as a GET from
// that window.
AssetResponse HeadlessBackend::request_asset(std::string_view label, std::string path) {
  if (!host_) return AssetResponse{500, "text/plain", {}, {}};
  return host_->on_asset_request(AssetRequest{std::string(label), std::move(path), "GET"});
}

// ---- the user ----

void HeadlessBackend::deliver_tray(std::string_view id, const TrayIconEvent& event) {
  // Nothing is delivered unless the app is running, has a host and knows the tray. The left-click
  // flag is read before the handler runs, because the handler may remove the tray. An opening is
  // counted only if the tray still exists afterwards.
  auto tray = trays_.find(id);
  if (!running() || !host_ || tray == trays_.end()) return;
  const bool on_left = tray->second.spec.menu_on_left_click;
  // A copy: the handler may remove the icon, and its handlers with it.
  const auto handler = tray->second.handlers.icon_event;
  handler(event);
  // The tray opens its menu after the event was delivered, on a release.
  const bool release = event.kind == TrayIconEvent::Kind::Click && event.state == ButtonState::Up;
  // A right-button release opens the menu, and a left-button release does so only with
  // menu_on_left_click; a press never opens it.
  const bool opens = event.button == MouseButton::Right || (event.button == MouseButton::Left && on_left);
  if (release && opens && trays_.count(id)) ++menu_openings_[std::string(id)];
  pump();
}

void HeadlessBackend::tray_click(std::string_view id, MouseButton button, ButtonState state) {
  deliver_tray(id, TrayIconEvent{TrayIconEvent::Kind::Click, button, state, 0, 0});
}

// Sends down, up, down, the double-click event and a final up, so two releases reach the handler
// and each may count a menu opening.
void HeadlessBackend::tray_double_click(std::string_view id, MouseButton button) {
  tray_click(id, button, ButtonState::Down);
  tray_click(id, button, ButtonState::Up);
  tray_click(id, button, ButtonState::Down);
  deliver_tray(id, TrayIconEvent{TrayIconEvent::Kind::DoubleClick, button, ButtonState::Down, 0, 0});
  tray_click(id, button, ButtonState::Up);
}

// Pointer events are sent with the left button, up, at 0,0.
void HeadlessBackend::tray_pointer(std::string_view id, TrayIconEvent::Kind kind) {
  deliver_tray(id, TrayIconEvent{kind, MouseButton::Left, ButtonState::Up, 0, 0});
}

// The flag is set before the handler runs, so the handler already sees the new value.
void HeadlessBackend::set_tray_shown(std::string_view id, bool shown) {
  auto tray = trays_.find(id);
  if (!running() || !host_ || tray == trays_.end()) return;
  tray->second.shown = shown;
  // The handler is copied, as in deliver_tray, because it may remove the tray and its handlers
  // with it.
  const auto handler = tray->second.handlers.shown_changed;
  handler();
  pump();
}

// Only ids present in the tray's menu reach the handler; an unknown id only pumps.
void HeadlessBackend::choose_menu_item(std::string_view tray_id, std::string_view item_id) {
  auto tray = trays_.find(tray_id);
  if (!running() || !host_ || tray == trays_.end()) return;
  const auto& menu = tray->second.spec.menu;
  if (std::any_of(menu.begin(), menu.end(), [item_id](const MenuItemSpec& item) { return item.id == item_id; })) {
    const auto handler = tray->second.handlers.menu_event;
    handler(std::string(item_id));
  }
  pump();
}

// The close request goes to the host first. If a listener prevents it, the window stays and queued
// work runs. Otherwise the record is erased before Destroyed is sent, so the host never sees the
// window still present.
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

// Inner and outer size are set to the same values before Resized is sent; the event itself carries
// no size.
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

// The dropped paths travel inside the event; an unknown window gets nothing.
void HeadlessBackend::drop_files(std::string_view label, std::vector<std::string> paths) {
  if (!running() || !host_ || !windows_.count(label)) return;
  WindowEventData event{WindowEventData::Kind::DragDrop, std::move(paths), false};
  host_->on_window_event(label, event);
  pump();
}

// A reload is reported to the host as a fresh page start for that window.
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
  return it == trays_.end() ? nullptr : &it->second.spec;
}

// Clears the logs and every window's scripts. Slots answered exactly once are dropped; unanswered
// or twice-answered ones stay, so every_call_answered_once still reports them.
void HeadlessBackend::clear_records() {
  operations_.clear();
  opened_links_.clear();
  for (auto& [label, window] : windows_) window.scripts.clear();
  std::erase_if(slots_, [](const std::shared_ptr<Slot>& slot) { return slot->answers == 1; });
}

// An id whose menu never opened counts 0.
int HeadlessBackend::menu_openings(std::string_view id) const {
  auto it = menu_openings_.find(id);
  return it == menu_openings_.end() ? 0 : it->second;
}

}  // namespace weft
