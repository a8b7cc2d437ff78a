#pragma once
// A backend without a display: its windows and tray icons are records in
// memory that the core reaches through the same PlatformWindow and
// PlatformTray as the desktop backends', and a driver through which tests
// play the user (tray clicks, menu choices, close requests, a desktop that
// shows no tray icon) and the page (invocations from a given window, origin
// and key).
// The whole loop runs on the thread that calls run(); plugin answers arrive
// from the framework's workers through post().
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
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
  WindowTraits window_traits() const override { return {unhonoured_, hidden_windows_need_tray_}; }
  void warn(const std::string& message) override { warnings_.push_back(message); }
  Result<std::unique_ptr<PlatformWindow>> create_window(const WindowOptions& options, const std::optional<Image>& icon,
                                                        const WebviewSetup& webview) override;
  Result<std::unique_ptr<PlatformTray>> create_tray(const TraySpec& spec, TrayHandlers handlers) override;
  Result<void> open_external(std::string_view url) override;

  // ---- the driver: set-up ----
  // Runs once the loop is ready (after the windows and the set-up hook).
  void set_scenario(std::function<void(HeadlessBackend&)> scenario) { scenario_ = std::move(scenario); }
  void fail_init(std::string error) { init_error_ = std::move(error); }
  void fail_window_creation(std::string error) { window_error_ = std::move(error); }
  void fail_tray_creation(std::string error) { tray_error_ = std::move(error); }
  // op: "show", "hide", "minimize", "unminimize", "set_focus", "maximize", "unmaximize", "close", "eval".
  void fail_operation(std::string op, std::string error) { op_errors_[std::move(op)] = std::move(error); }
  // The description keys this backend is to say it does not carry out (names
  // that outlive it, such as literals).
  void set_unhonoured_keys(std::vector<std::string_view> keys) { unhonoured_ = std::move(keys); }
  // As on a desktop where only a tray icon it shows leads back to a hidden window.
  void set_hidden_windows_need_tray(bool need) { hidden_windows_need_tray_ = need; }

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
  // The desktop takes the tray's icon (shown, as every icon is at first) or lets it go.
  void set_tray_shown(std::string_view id, bool shown);
  // An item of that tray's menu; an item it does not hold is not offered.
  void choose_menu_item(std::string_view tray_id, std::string_view item_id);
  // The system's close (Alt+F4): reported, and carried out unless vetoed.
  void request_close(std::string_view label);
  void resize(std::string_view label, int width, int height);
  void drop_files(std::string_view label, std::vector<std::string> paths);
  // The page reloads or navigates: a new document in the same window.
  void reload(std::string_view label);

  // ---- inspection ----
  struct Window {
    WindowOptions options;
    std::optional<Image> icon;
    WebviewSetup webview;
    WindowState state;
    std::vector<std::string> scripts;  // every eval, in order
  };
  // Kept until the window is closed, also once the application has let go of it.
  const Window* window(std::string_view label) const;
  // Kept while the application keeps the icon.
  const TraySpec* tray(std::string_view id) const;
  // How often the tray's menu was opened.
  int menu_openings(std::string_view id) const;
  // Every window operation asked of the backend, e.g. "show main", in order.
  const std::vector<std::string>& operations() const { return operations_; }
  const std::vector<std::string>& opened_links() const { return opened_links_; }
  // Every warning the core gave the description's author, in order.
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Drops what is kept for inspection (operations, scripts, answered calls), so
  // a long run does not grow without end.
  void clear_records();

 private:
  class WindowHandle;
  class TrayHandle;
  struct Slot {
    int answers = 0;
    Answer answer;
  };
  struct Tray {
    TraySpec spec;
    TrayHandlers handlers;
    bool shown = true;
  };
  std::shared_ptr<Slot> deliver(PageMessage message);
  // Records op on the window, then finds it unless op is to fail.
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
  std::map<std::string, Tray, std::less<>> trays_;
  std::map<std::string, int, std::less<>> menu_openings_;
  std::vector<std::string> operations_;
  std::vector<std::string> opened_links_;
  std::vector<std::string> warnings_;
  std::vector<std::shared_ptr<Slot>> slots_;
  std::vector<std::string_view> unhonoured_;
  bool hidden_windows_need_tray_ = false;

  std::optional<std::string> init_error_, window_error_, tray_error_;
  std::map<std::string, std::string, std::less<>> op_errors_;
};

}  // namespace weft
