#pragma once
// The running application's inner state; the core's side of BackendHost.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "event_hub.hpp"
#include "task_pool.hpp"
#include "weft/app.hpp"

namespace weft {

// What the builder collects before the application exists.
struct App::Parts {
  std::vector<std::unique_ptr<Plugin>> plugins;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
  InvokeHandler invoke_handler;
  SetupHook setup;
  std::vector<WindowEventHandler> window_event_handlers;
};

// A window the core keeps: its description and what the backend made of it.
struct WindowEntry {
  const WindowConfig* config;
  std::unique_ptr<PlatformWindow> platform;  // none while the backend makes it
};

struct TrayEntry {
  TraySpec spec;
  MenuEventHandler on_menu;
  TrayIconEventHandler on_icon;
  std::unique_ptr<PlatformTray> platform;
};

struct App::Impl final : BackendHost {
  Impl(Context context, Parts parts, Backend& backend);
  ~Impl() override;

  const std::string& app_identifier() const override { return context.identifier; }
  const std::string& app_name() const override { return context.product_name; }
  void on_ready() override;
  void on_page_message(PageMessage message, Reply reply) override;
  AssetResponse on_asset_request(const AssetRequest& request) override;
  void on_window_event(std::string_view label, WindowEventData& event) override;
  void on_page_started(std::string_view label) override;
  PlatformWindow* window(std::string_view label) override;
  void on_tray_event(std::string_view tray_id, const TrayIconEvent& event);
  void on_menu_event(std::string_view tray_id, std::string_view item_id);

  // Inside the loop: the message on standard error, and the loop ends with 101.
  void fatal(const std::string& message);
  Result<void> create_window(const WindowConfig& config);
  // The live window of that label; else "no window with the label …".
  Result<PlatformWindow*> live_window(std::string_view label);
  // Hides it, or minimises it where nothing would lead back to it.
  Result<void> hide(PlatformWindow& window);
  // Whether a hidden window can be found again: the backend needs no tray
  // icon for that, or the desktop shows one of ours.
  bool hidden_window_reachable() const;
  // A tray icon was taken or let go: hidden windows out of reach are minimised.
  void tray_shown_changed();
  Result<void> deliver(std::string_view window, std::string_view event, const Json& payload);
  void run_framework_command(const PageMessage& message, Reply reply);
  void run_application_command(PageMessage message, Reply reply);

  App* app = nullptr;
  Context context;
  Parts parts;
  Backend* backend;
  std::string invoke_key;
  std::map<std::string, WindowEntry, std::less<>> windows;  // the live ones
  EventHub events;
  std::map<std::string, TrayEntry, std::less<>> trays;
  bool failed = false;
  // Declared last, so the workers are joined before anything they reply through goes.
  std::unique_ptr<TaskPool> pool;
};

// The framework's own command sets that the core runs on the main thread:
// "app", "window", "webview", "event". Commands of other sets it does not
// offer to the page are answered "Command <name> is not available to the page".
Result<Json> run_builtin_command(App::Impl& impl, std::string_view set, std::string_view name,
                                 std::string_view window, const Json& args);
bool is_builtin_set(std::string_view set);

}  // namespace weft
