#pragma once
// When a page that does not answer is reloaded. The web view reports its
// render process unresponsive "every few seconds until the renderer process
// has become responsive again", also while the system is only busy: reports
// that follow each other within kRepeat are one hang, and the page is
// reloaded at the second of them; a longer gap means the page answered in
// between, and the next report starts over. No Windows API here, so the rule
// is tested on any system.
#include <chrono>

namespace weft::win32 {

class HangReports {
 public:
  using Clock = std::chrono::steady_clock;
  // Well past "a few seconds": a gap this long is a responsive spell.
  static constexpr Clock::duration kRepeat = std::chrono::seconds(10);
  static constexpr int kReportsBeforeReload = 2;

  // An unresponsive report at now: whether the page hangs still and is to be reloaded.
  bool reported(Clock::time_point now = Clock::now());
  // A new document has begun: earlier reports were of another.
  void page_started() { reports_ = 0; }

 private:
  int reports_ = 0;
  Clock::time_point last_{};
};

}  // namespace weft::win32
