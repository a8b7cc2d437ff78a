#pragma once
// Which page of which window listens to which event, by the page's handler ids.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace weft {

// Names of letters, digits and "-", "/", ":", "_" only.
bool valid_event_name(std::string_view name);

class EventHub {
 public:
  void listen(std::string_view window, std::string_view event, uint64_t handler);
  void unlisten(std::string_view window, std::string_view event, uint64_t handler);
  void forget(std::string_view window);
  bool listens(std::string_view window, std::string_view event) const;

 private:
  // window -> event -> handler ids
  std::map<std::string, std::map<std::string, std::set<uint64_t>, std::less<>>, std::less<>> listeners_;
};

}  // namespace weft
