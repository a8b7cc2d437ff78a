#pragma once
// A backend without a display: every platform operation in memory, and a
// driver through which tests play the user (tray clicks, menu choices, close
// requests) and the page (invocations from a given window, origin and key).
// The whole loop runs on the thread that calls run(); plugin answers arrive
// from the framework's workers through post().
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "weft/backend.hpp"
#include "weft/context.hpp"

namespace weft {

class HeadlessBackend final : public Backend {
 public:
  // What run() returns when the scenario ends with the loop still running.
  static constexpr int kStillRunning = -1;

  explicit HeadlessBackend(std::string local_origin = "weft://localhost");

  // ---- Backend ----
  std::string local_origin() const override { return local_origin_; }
  std::string page_transport_js() const override;
  Result<void> init(BackendHost& host) override;
  void detach() override { host_ = nullptr; }
  // Reports ready, then runs the scenario, then returns the quit code (or kStillRunning).
  int run() override;
  void post(std::function<void()> task) override;
  void quit(int exit_code) override;
  Result<void> create_window(const WindowConfig& config, const std::optional<Image>& icon,
                             const WebviewSetup& webview) override;
  Result<void> show(std::string_view label) override;
  Result<void> hide(std::string_view label) override;
  Result<void> minimize(std::string_view label) override;
  Result<void> unminimize(std::string_view label) override;
  Result<void> set_focus(std::string_view label) override;
  Result<void> maximize(std::string_view label) override;
  Result<void> unmaximize(std::string_view label) override;
  Result<void> close(std::string_view label) override;
  Result<void> start_dragging(std::string_view label) override;
  Result<WindowState> window_state(std::string_view label) const override;
  Result<void> eval(std::string_view label, std::string script) override;
  Result<void> create_tray(const TraySpec& spec) override;
  Result<void> remove_tray(std::string_view id) override;
  Result<void> open_external(std::string_view url) override;

  // ---- the driver: set-up ----
  // Runs once the loop is ready (after the windows and the set-up hook).
  void set_scenario(std::function<void(HeadlessBackend&)> scenario) { scenario_ = std::move(scenario); }
  void fail_init(std::string error) { init_error_ = std::move(error); }
  void fail_window_creation(std::string error) { window_error_ = std::move(error); }
  void fail_tray_creation(std::string error) { tray_error_ = std::move(error); }
  // op: "show", "hide", "minimize", "unminimize", "set_focus", "maximize", "unmaximize", "close", "eval".
  void fail_operation(std::string op, std::string error) { op_errors_[std::move(op)] = std::move(error); }

  // ---- the driver: the loop ----
  // Runs posted tasks until none is left.
  void pump();
  bool running() const { return !exit_code_.has_value(); }
  std::optional<int> exit_code() const { return exit_code_; }

  // ---- the driver: the page ----
  struct Answer {
    bool ok = false;
    Json value;  // the answer, or the error text
  };
  // Delivers one invocation and runs the loop until it is answered; nothing if
  // the loop has ended, the application is gone or no answer came.
  std::optional<Answer> invoke(PageMessage message);
  // Delivers one invocation from the window's own page and returns at once;
  // its answer is only counted (every_call_answered_once).
  void send_from_page(std::string_view label, std::string command, Json args = Json::object());
  // From the window's own page: its label, the local origin and its key.
  std::optional<Answer> invoke_from_page(std::string_view label, std::string command, Json args = Json::object());
  // The key in the bridge script injected into the window's page.
  std::string invoke_key_of(std::string_view label) const;
  // True while no invocation was answered more than once or left unanswered.
  bool every_call_answered_once() const;
  // (event, payload) of every event delivered to the window's page, in order.
  std::vector<std::pair<std::string, Json>> delivered_events(std::string_view label) const;
  AssetResponse request_asset(std::string_view label, std::string path);

  // ---- the driver: the user ----
  void tray_click(std::string_view id, MouseButton button, ButtonState state);
  // Press, release, press, the double click, release: as a tray reports one.
  void tray_double_click(std::string_view id, MouseButton button);
  void tray_pointer(std::string_view id, TrayIconEvent::Kind kind);  // Enter, Move or Leave
  void choose_menu_item(std::string_view id);
  // The system's close (Alt+F4): reported, and carried out unless vetoed.
  void request_close(std::string_view label);
  void resize(std::string_view label, int width, int height);
  void drop_files(std::string_view label, std::vector<std::string> paths);
  // The page reloads or navigates: a new document in the same window.
  void reload(std::string_view label);

  // ---- inspection ----
  struct Window {
    WindowConfig config;
    std::optional<Image> icon;
    WebviewSetup webview;
    WindowState state;
    std::vector<std::string> scripts;  // every eval, in order
  };
  const Window* window(std::string_view label) const;
  const TraySpec* tray(std::string_view id) const;
  // How often the tray's menu was opened.
  int menu_openings(std::string_view id) const;
  // Every window operation asked of the backend, e.g. "show main", in order.
  const std::vector<std::string>& operations() const { return operations_; }
  const std::vector<std::string>& opened_links() const { return opened_links_; }
  // Drops what is kept for inspection (operations, scripts, answered calls), so
  // a long run does not grow without end.
  void clear_records();

 private:
  struct Slot {
    int answers = 0;
    Answer answer;
  };
  std::shared_ptr<Slot> deliver(PageMessage message);
  Result<Window*> operate(std::string_view op, std::string_view label);
  void deliver_tray(std::string_view id, const TrayIconEvent& event);

  std::string local_origin_;
  BackendHost* host_ = nullptr;
  std::function<void(HeadlessBackend&)> scenario_;
  std::optional<int> exit_code_;
  std::thread::id main_thread_;

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;

  std::map<std::string, Window, std::less<>> windows_;
  std::map<std::string, TraySpec, std::less<>> trays_;
  std::map<std::string, int, std::less<>> menu_openings_;
  std::vector<std::string> operations_;
  std::vector<std::string> opened_links_;
  std::vector<std::shared_ptr<Slot>> slots_;

  std::optional<std::string> init_error_, window_error_, tray_error_;
  std::map<std::string, std::string, std::less<>> op_errors_;
};

}  // namespace weft
