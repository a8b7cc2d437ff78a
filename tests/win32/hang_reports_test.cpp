/*
 * Checks HangReports, which is told of each hang report with its time and of each new document,
 * and answers whether that report should reload the page. Going by the cases, a lone report is
 * waited for, and a second report within 10 s of the last one reloads. A gap of 11 s, a new
 * document or a reload starts the count again.
 */
#include "win32/hang_reports.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace weft::win32 {
namespace {

using std::chrono::seconds;

struct Report {
  int at;              // seconds from the first report
  bool page_started;   // a new document began just before
  // The value reported() is expected to return for this report.
  bool reload;         // what the report gets
};

TEST(HangReports, ReloadsOnlyAPageReportedHangingInReportsThatFollowEachOther) {
  const struct {
    const char* name;
    std::vector<Report> reports;
  } cases[] = {
      {"one report is waited for", {{0, false, false}}},
      {"the next report a few seconds on reloads", {{0, false, false}, {5, false, true}}},
      {"reports hours apart never reload",
       {{0, false, false}, {3600, false, false}, {7200, false, false}, {10800, false, false}}},
      {"a responsive spell in between starts over",
       {{0, false, false}, {11, false, false}, {14, false, true}}},
      {"a gap of the interval itself is one hang", {{0, false, false}, {10, false, true}}},
      {"after a reload the count starts over",
       {{0, false, false}, {2, false, true}, {4, false, false}, {6, false, true}}},
      {"a new document starts over", {{0, false, false}, {2, true, false}, {4, false, true}}},
  };
  for (const auto& c : cases) {
    HangReports hangs;
    // Report times are this one reading plus offsets, so the cases run without waiting.
    const auto start = HangReports::Clock::now();
    for (const Report& r : c.reports) {
      if (r.page_started) hangs.page_started();
      EXPECT_EQ(hangs.reported(start + seconds(r.at)), r.reload) << c.name << ", the report at " << r.at << " s";
    }
  }
}

}  // namespace
}  // namespace weft::win32
