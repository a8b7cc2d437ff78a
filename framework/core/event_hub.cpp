/*
 * Keeps the page handler ids subscribed per window and event in a nested map, and checks event
 * names. Sets make a repeated listen with one id a single entry; unlisten drops an event's entry
 * when its last handler goes, so listens is true only while some handler remains, and forget drops
 * all of a window's subscriptions at once.
 */
#include "event_hub.hpp"

namespace weft {

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void EventHub::listen(std::string_view window, std::string_view event, uint64_t handler) {
  auto& events = listeners_[std::string(window)];
  auto it = events.find(event);
  // The key string is built only when the event is new; finds use the string_view directly.
  if (it == events.end()) it = events.emplace(std::string(event), std::set<uint64_t>{}).first;
  it->second.insert(handler);
}

void EventHub::unlisten(std::string_view window, std::string_view event, uint64_t handler) {
  auto w = listeners_.find(window);
  if (w == listeners_.end()) return;
  auto e = w->second.find(event);
  if (e == w->second.end()) return;
  e->second.erase(handler);
  if (e->second.empty()) w->second.erase(e);
}

void EventHub::forget(std::string_view window) {
  if (auto w = listeners_.find(window); w != listeners_.end()) listeners_.erase(w);
}

bool EventHub::listens(std::string_view window, std::string_view event) const {
  auto w = listeners_.find(window);
  return w != listeners_.end() && w->second.find(event) != w->second.end();
}

}  // namespace weft
