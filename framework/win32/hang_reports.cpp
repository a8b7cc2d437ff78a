/*
 * A report within kRepeat of the one before it counts toward a reload, which the second report
 * triggers before the count starts over.
 */
#include "win32/hang_reports.hpp"

namespace weft::win32 {

bool HangReports::reported(Clock::time_point now) {
  if (reports_ > 0 && now - last_ > kRepeat) reports_ = 0;
  last_ = now;
  if (++reports_ < kReportsBeforeReload) return false;
  reports_ = 0;
  return true;
}

}  // namespace weft::win32
