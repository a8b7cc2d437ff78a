#pragma once
// What a window does when its web view's content process ends under it (a
// crash, the system's memory limit, an update of the web view): it loads its
// page again, as at start, unless the page keeps ending; then it stops and
// shows a page of its own that says so, with a way to try again. One per
// window; each backend only wires its web view's report of the end to it.
#include <chrono>
#include <deque>
#include <string>
#include <string_view>

namespace weft {

class PageRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // This many ends within the spell: the page keeps ending.
  static constexpr int kEndsBeforeStopping = 3;
  static constexpr Clock::duration kSpell = std::chrono::minutes(1);

  enum class Step {
    Reload,       // load the window's page again
    ShowStopped,  // show stopped_page_html instead
    None,         // the stopped page itself ended: nothing more is tried
  };
  // The window's content ended at now.
  Step ended(Clock::time_point now = Clock::now());
  // A document of the window's own page has begun: after a try again, ends
  // are counted afresh, as the user asked for another go.
  void page_started();

 private:
  std::deque<Clock::time_point> ends_;
  bool stopped_ = false;
};

// The page a window shows once it has stopped reloading, in Russian: its
// content keeps ending; its button loads page_url again.
std::string stopped_page_html(std::string_view app_name, std::string_view page_url);

}  // namespace weft
