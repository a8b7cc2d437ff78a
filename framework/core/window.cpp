/*
 * Gives the public Window handle and the command Invocation their behaviour on top of App::Impl's
 * window table. Each Window operation first resolves its label to a live PlatformWindow and
 * returns that lookup's error unchanged. A window that is gone therefore yields a failure rather
 * than a call on nothing.
 */
#include "app_impl.hpp"
#include "args.hpp"

namespace weft {

PlatformWindow* App::Impl::window(std::string_view label) {
  auto it = windows.find(label);
  // Returns null when the label is unknown or when its entry holds no platform window.
  return it == windows.end() ? nullptr : it->second.platform.get();
}

Result<PlatformWindow*> App::Impl::live_window(std::string_view label) {
  if (PlatformWindow* found = window(label)) return found;
  return fail("no window with the label " + std::string(label));
}

Result<void> App::Impl::hide(PlatformWindow& window) {
  // When hidden windows could not be reached again, hiding falls back to minimising.
  return hidden_window_reachable() ? window.hide() : window.minimize();
}

Result<PlatformWindow*> Window::live() const {
  // has_window is checked before the table lookup, so these two checks give different messages.
  if (!app_->has_window(label_)) return fail("window " + label_ + " not found");
  return app_->impl_->live_window(label_);
}

// This is the shared path for the no-argument operations: look the window up, then call the given
// member function on it.
Result<void> Window::call(Result<void> (PlatformWindow::*op)()) {
  auto window = live();
  if (!window) return Error{window.error()};
  return (window.value()->*op)();
}

Result<void> Window::show() { return call(&PlatformWindow::show); }
Result<void> Window::minimize() { return call(&PlatformWindow::minimize); }
Result<void> Window::unminimize() { return call(&PlatformWindow::unminimize); }
Result<void> Window::set_focus() { return call(&PlatformWindow::focus); }
Result<void> Window::maximize() { return call(&PlatformWindow::maximize); }
Result<void> Window::unmaximize() { return call(&PlatformWindow::unmaximize); }
Result<void> Window::close() { return call(&PlatformWindow::request_close); }

Result<void> Window::hide() {
  auto window = live();
  if (!window) return Error{window.error()};
  return app_->impl_->hide(*window.value());
}

Result<WindowState> Window::state() const {
  auto window = live();
  if (!window) return Error{window.error()};
  return window.value()->state();
}

Invocation::Invocation(App& app, std::string window_label, std::string command, Json args, Reply reply)
    : app_(&app),
      window_label_(std::move(window_label)),
      command_(std::move(command)),
      args_(std::move(args)),
      reply_(std::move(reply)) {}

Result<bool> Invocation::bool_arg(std::string_view name) const { return weft::bool_arg(args_, command_, name); }

// This only builds the error; nothing goes through reply_ here.
Error Invocation::missing_state(std::string_view parameter) const {
  return Error{"state not managed for field `" + std::string(parameter) + "` on command `" + command_ +
               "`; it must be managed before the application runs"};
}

void Invocation::resolve(Json value) {
  // Only the first resolve or reject reaches reply_. Any later answer is ignored, so reply_ runs
  // at most once per Invocation.
  if (answered_) return;
  answered_ = true;
  reply_(true, std::move(value));
}

void Invocation::reject(std::string error) {
  if (answered_) return;
  answered_ = true;
  reply_(false, Json(std::move(error)));
}

}  // namespace weft
