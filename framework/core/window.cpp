#include "app_impl.hpp"
#include "args.hpp"

namespace weft {

Result<void> Window::live() const {
  if (!app_->has_window(label_)) return fail("window " + label_ + " not found");
  return {};
}

Result<void> Window::call(Result<void> (Backend::*op)(std::string_view)) {
  if (auto ok = live(); !ok) return ok;
  return (app_->backend().*op)(label_);
}

Result<void> Window::show() { return call(&Backend::show); }
Result<void> Window::hide() { return call(&Backend::hide); }
Result<void> Window::minimize() { return call(&Backend::minimize); }
Result<void> Window::unminimize() { return call(&Backend::unminimize); }
Result<void> Window::set_focus() { return call(&Backend::set_focus); }
Result<void> Window::maximize() { return call(&Backend::maximize); }
Result<void> Window::unmaximize() { return call(&Backend::unmaximize); }
Result<void> Window::close() { return call(&Backend::close); }

Result<WindowState> Window::state() const {
  if (auto ok = live(); !ok) return Error{ok.error()};
  return app_->backend().window_state(label_);
}

Invocation::Invocation(App& app, std::string window_label, std::string command, Json args, Reply reply)
    : app_(&app),
      window_label_(std::move(window_label)),
      command_(std::move(command)),
      args_(std::move(args)),
      reply_(std::move(reply)) {}

Result<bool> Invocation::bool_arg(std::string_view name) const { return weft::bool_arg(args_, command_, name); }

Error Invocation::missing_state(std::string_view parameter) const {
  return Error{"state not managed for field `" + std::string(parameter) + "` on command `" + command_ +
               "`; it must be managed before the application runs"};
}

void Invocation::resolve(Json value) {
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
