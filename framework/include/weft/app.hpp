#pragma once
// The application as the framework runs it: the builder that an application
// configures, the running App with its windows, state, events and tray, and the
// invocation that the application's command handler answers.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "weft/backend.hpp"
#include "weft/context.hpp"
#include "weft/json.hpp"
#include "weft/plugin.hpp"
#include "weft/result.hpp"

namespace weft {

class App;

// A handle to a window by label; every operation fails once the window is gone.
class Window {
 public:
  Window(App& app, std::string label) : app_(&app), label_(std::move(label)) {}
  const std::string& label() const { return label_; }
  App& app() const { return *app_; }
  Result<void> show();
  Result<void> hide();
  Result<void> minimize();
  Result<void> unminimize();
  Result<void> set_focus();
  Result<void> maximize();
  Result<void> unmaximize();
  Result<void> close();  // a close request, which listeners may veto
  Result<WindowState> state() const;

 private:
  Result<PlatformWindow*> live() const;
  Result<void> call(Result<void> (PlatformWindow::*op)());
  App* app_;
  std::string label_;
};

// One window event as the window-event handler sees it.
class WindowEvent {
 public:
  explicit WindowEvent(WindowEventData& data) : data_(&data) {}
  WindowEventData::Kind kind() const { return data_->kind; }
  bool is_close_requested() const { return data_->kind == WindowEventData::Kind::CloseRequested; }
  // Vetoes a close request; no effect on any other event.
  void prevent_close() {
    if (is_close_requested()) data_->prevented = true;
  }
  const std::vector<std::string>& paths() const { return data_->paths; }

 private:
  WindowEventData* data_;
};

// One page invocation of an application command. The core answers it for the
// handler if the handler does not: every call is answered exactly once.
class Invocation {
 public:
  Invocation(App& app, std::string window_label, std::string command, Json args, Reply reply);
  Invocation(const Invocation&) = delete;
  Invocation& operator=(const Invocation&) = delete;

  App& app() const { return *app_; }
  const std::string& window_label() const { return window_label_; }
  const std::string& command() const { return command_; }
  const Json& args() const { return args_; }

  // A required argument; the error names the argument and the command.
  Result<bool> bool_arg(std::string_view name) const;
  // Managed state of type T; the error names the parameter and the command.
  template <class T>
  Result<T*> state(std::string_view parameter = "state") const;

  void resolve(Json value);
  void reject(std::string error);
  bool answered() const { return answered_; }

 private:
  Error missing_state(std::string_view parameter) const;
  App* app_;
  std::string window_label_;
  std::string command_;
  Json args_;
  Reply reply_;
  bool answered_ = false;
};

// True: the handler took the call (and answered it). False: not its command.
using InvokeHandler = std::function<bool(Invocation&)>;
using SetupHook = std::function<Result<void>(App&)>;
using WindowEventHandler = std::function<void(Window&, WindowEvent&)>;

struct MenuEvent {
  std::string id;
};
using MenuEventHandler = std::function<void(App&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(App&, const TrayIconEvent&)>;

class MenuItem {
 public:
  static Result<MenuItem> create(App& app, std::string id, std::string text, bool enabled,
                                 std::string accelerator = {});
  const MenuItemSpec& spec() const { return spec_; }

 private:
  explicit MenuItem(MenuItemSpec spec) : spec_(std::move(spec)) {}
  MenuItemSpec spec_;
};

class Menu {
 public:
  // Items in order; ids must be unique within the menu.
  static Result<Menu> with_items(App& app, std::vector<MenuItem> items);
  const std::vector<MenuItemSpec>& items() const { return items_; }

 private:
  explicit Menu(std::vector<MenuItemSpec> items) : items_(std::move(items)) {}
  std::vector<MenuItemSpec> items_;
};

class TrayIconBuilder {
 public:
  explicit TrayIconBuilder(std::string id);
  TrayIconBuilder& tooltip(std::string text);
  TrayIconBuilder& menu(Menu menu);
  TrayIconBuilder& show_menu_on_left_click(bool on);
  // An image that is not a whole RGBA raster is left out: the icon has none.
  TrayIconBuilder& icon(Image image);
  TrayIconBuilder& on_menu_event(MenuEventHandler handler);
  TrayIconBuilder& on_tray_icon_event(TrayIconEventHandler handler);
  // Shows the icon; it stays registered until the application ends.
  Result<void> build(App& app);

 private:
  TraySpec spec_;
  MenuEventHandler on_menu_;
  TrayIconEventHandler on_icon_;
};

class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The managed value of type T, or nullptr when none was managed.
  template <class T>
  T* state() const {
    return static_cast<T*>(state_of(typeid(T)));
  }
  std::optional<Window> get_window(std::string_view label);
  std::vector<std::string> window_labels() const;
  const std::optional<Image>& default_window_icon() const;
  const Context& context() const;

  // To every listener of every window's page.
  Result<void> emit(std::string_view event, const Json& payload);
  // To the listeners of one window's page.
  Result<void> emit_to(std::string_view window_label, std::string_view event, const Json& payload);
  // Ends the event loop; the run then returns with code.
  Result<void> exit(int code);

  Backend& backend();

  struct Parts;
  struct Impl;

 private:
  friend class Builder;
  friend class Window;
  friend class TrayIconBuilder;
  explicit App(std::unique_ptr<Impl> impl);
  void* state_of(std::type_index type) const;
  bool has_window(std::string_view label) const;
  std::unique_ptr<Impl> impl_;
};

class Builder {
 public:
  Builder();
  ~Builder();
  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  // Managed state, keyed by type and built in place; the first value of a type stays.
  template <class T, class... Args>
  Builder& manage(Args&&... args) {
    return add_state(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
  }
  Builder& invoke_handler(InvokeHandler handler);
  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventHandler handler);

  // Builds the application (plugins' set-up), prepares the backend, runs the
  // loop and returns its exit code (101 after a fatal failure inside the loop).
  // An error means the application could not be built or the backend not
  // prepared. The backend must outlive the call.
  Result<int> run_returning(Context context, Backend& backend) &&;
  // The same, but ends the process with the loop's code; returns only the error.
  Error run(Context context, Backend& backend) &&;

 private:
  Builder& add_state(std::type_index type, std::shared_ptr<void> value);
  std::unique_ptr<App::Parts> parts_;
};

// The code every fatal start-up failure ends the process with.
inline constexpr int kFatalExitCode = 101;
// Writes the failure's one line to standard error; returns kFatalExitCode.
int report_fatal(std::string_view message);

template <class T>
Result<T*> Invocation::state(std::string_view parameter) const {
  if (T* value = app_->state<T>()) return value;
  return missing_state(parameter);
}

}  // namespace weft
