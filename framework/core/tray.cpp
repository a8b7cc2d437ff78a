/*
 * Builds tray icons from checked menu data and routes their platform callbacks back to per-tray
 * handlers. A TrayIconBuilder collects a TraySpec and two handlers. build checks the id, asks the
 * backend for the icon, and stores the spec, handlers and platform icon together in
 * App::Impl::trays under that id. Platform events come back by tray id through on_tray_event and
 * on_menu_event. Each change in a tray's visibility calls tray_shown_changed, which keeps hidden
 * windows reachable.
 */
#include <algorithm>

#include "app_impl.hpp"

namespace weft {

// Menu items and menus are data: they reach the backend inside the tray's TraySpec.
Result<MenuItem> MenuItem::create(App&, std::string id, std::string text, bool enabled, std::string accelerator) {
  // An empty id is refused because menu events find their item by id.
  if (id.empty()) return fail("a menu item needs an id");
  return MenuItem(MenuItemSpec{std::move(id), std::move(text), enabled, std::move(accelerator)});
}

Result<Menu> Menu::with_items(App&, std::vector<MenuItem> items) {
  std::vector<MenuItemSpec> specs;
  for (MenuItem& item : items) {
    // This scans the items already accepted, so the cost is quadratic. The first repeated id fails
    // the whole menu, which keeps each event id unambiguous.
    for (const MenuItemSpec& earlier : specs) {
      if (earlier.id == item.spec().id) return fail("the menu holds two items with the id " + earlier.id);
    }
    specs.push_back(item.spec());
  }
  return Menu(std::move(specs));
}

TrayIconBuilder::TrayIconBuilder(std::string id) { spec_.id = std::move(id); }

TrayIconBuilder& TrayIconBuilder::tooltip(std::string text) {
  spec_.tooltip = std::move(text);
  return *this;
}

TrayIconBuilder& TrayIconBuilder::menu(Menu menu) {
  spec_.menu = menu.items();
  return *this;
}

TrayIconBuilder& TrayIconBuilder::show_menu_on_left_click(bool on) {
  spec_.menu_on_left_click = on;
  return *this;
}

TrayIconBuilder& TrayIconBuilder::icon(Image image) {
  // Only a complete RGBA buffer is kept: a 2x3 image needs exactly 24 bytes. Anything else,
  // including a zero width or height, clears any icon set earlier instead of failing.
  const bool whole = image.width > 0 && image.height > 0 &&
                     image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4;
  if (whole) spec_.icon = std::move(image);
  else spec_.icon.reset();
  return *this;
}

TrayIconBuilder& TrayIconBuilder::on_menu_event(MenuEventHandler handler) {
  on_menu_ = std::move(handler);
  return *this;
}

TrayIconBuilder& TrayIconBuilder::on_tray_icon_event(TrayIconEventHandler handler) {
  on_icon_ = std::move(handler);
  return *this;
}

Result<void> TrayIconBuilder::build(App& app) {
  App::Impl& impl = *app.impl_;
  if (spec_.id.empty()) return fail("a tray icon needs an id");
  // Ids must be unique, since every platform callback finds its tray by id.
  if (impl.trays.count(spec_.id)) return fail("a tray icon with the id " + spec_.id + " already exists");
  // The handlers live in the icon, which lives in its entry: none outlives the application.
  TrayHandlers handlers{[&impl, id = spec_.id](const TrayIconEvent& event) { impl.on_tray_event(id, event); },
                        [&impl, id = spec_.id](const std::string& item) { impl.on_menu_event(id, item); },
                        [&impl] { impl.tray_shown_changed(); }};
  auto made = impl.backend->create_tray(spec_, std::move(handlers));
  if (!made) return Error{made.error()};
  // The entry stores the spec as it was at build time, and later menu checks use this copy.
  impl.trays.emplace(spec_.id, TrayEntry{spec_, std::move(on_menu_), std::move(on_icon_), std::move(made.value())});
  return {};
}

void App::Impl::on_tray_event(std::string_view tray_id, const TrayIconEvent& event) {
  if (auto it = trays.find(tray_id); it != trays.end() && it->second.on_icon) it->second.on_icon(*app, event);
}

void App::Impl::on_menu_event(std::string_view tray_id, std::string_view item_id) {
  auto it = trays.find(tray_id);
  if (it == trays.end() || !it->second.on_menu) return;
  const std::vector<MenuItemSpec>& menu = it->second.spec.menu;
  // Ids that are not in this tray's menu are dropped before the handler sees them.
  if (std::none_of(menu.begin(), menu.end(), [item_id](const MenuItemSpec& item) { return item.id == item_id; })) return;
  it->second.on_menu(*app, MenuEvent{std::string(item_id)});
}

bool App::Impl::hidden_window_reachable() const {
  // Without that backend trait, a hidden window always counts as reachable. With it, a hidden
  // window is reachable only while some tray reports itself shown, so having no trays means it is
  // unreachable.
  if (!backend->window_traits().hidden_windows_need_tray) return true;
  return std::any_of(trays.begin(), trays.end(), [](const auto& tray) { return tray.second.platform->shown(); });
}

void App::Impl::tray_shown_changed() {
  // Once no shown tray is left, every hidden window is brought back minimised so that it can still
  // be reached.
  if (hidden_window_reachable()) return;
  for (const auto& [label, entry] : windows) {
    if (entry.platform && entry.platform->hidden()) (void)entry.platform->show_minimized();
  }
}

}  // namespace weft
