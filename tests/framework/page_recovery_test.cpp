/*
 * Drives PageRecovery through timed page ends and checks whether each end gets Reload, ShowStopped
 * or None. It also checks the HTML of the page shown once recovery stops. Each case starts a fresh
 * PageRecovery and feeds ends at offsets from one start time, calling page_started first where the
 * event marks a try again. The stopped page is checked for its language, charset, heading, button
 * and reload script, and for keeping markup in the name or address as plain text.
 */
#include "weft/page_recovery.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace weft {
namespace {

using Step = PageRecovery::Step;
using std::chrono::seconds;

struct Event {
  int at;              // seconds from the first end
  bool page_started;   // a document of the page began just before (a try again)
  Step step;           // what the end gets
};

TEST(PageRecovery, ReloadsUntilThePageEndsThreeTimesWithinAMinuteThenStopsUntilATryAgain) {
  const struct {
    const char* name;
    std::vector<Event> events;
  } cases[] = {
      {"a third end within the minute stops",
       {{0, false, Step::Reload}, {10, false, Step::Reload}, {20, false, Step::ShowStopped}}},
      {"ends a minute apart are reloaded for ever",
       {{0, false, Step::Reload}, {40, false, Step::Reload}, {80, false, Step::Reload}, {120, false, Step::Reload},
        {160, false, Step::Reload}}},
      {"an end a whole minute old no longer counts",
       {{0, false, Step::Reload}, {30, false, Step::Reload}, {60, false, Step::Reload},
        {70, false, Step::ShowStopped}}},
      {"the stopped page ending is left alone",
       {{0, false, Step::Reload}, {1, false, Step::Reload}, {2, false, Step::ShowStopped}, {3, false, Step::None},
        {300, false, Step::None}}},
      {"a try again counts its ends afresh",
       {{0, false, Step::Reload}, {1, false, Step::Reload}, {2, false, Step::ShowStopped}, {30, true, Step::Reload},
        {31, false, Step::Reload}, {32, false, Step::ShowStopped}}},
      {"reloads in between count on",
       {{0, false, Step::Reload}, {1, true, Step::Reload}, {2, true, Step::ShowStopped}}},
      {"a try again that lasts is reloaded again",
       {{0, false, Step::Reload}, {1, false, Step::Reload}, {2, false, Step::ShowStopped}, {200, true, Step::Reload},
        {201, false, Step::Reload}, {202, false, Step::ShowStopped}}},
  };
  for (const auto& c : cases) {
    PageRecovery recovery;
    const auto start = PageRecovery::Clock::now();
    for (const Event& e : c.events) {
      // A try again resets the count only after a stop. In "reloads in between count on",
      // page_started comes before ends 1 and 2, yet the third end within a minute still stops.
      if (e.page_started) recovery.page_started();
      // Tracing the third case: the ends at 0 and 30 reload. At 60 the end at 0 is a whole minute
      // old and no longer counts, so 30 and 60 reload. At 70, the ends at 30, 60 and 70 all fall
      // within a minute, so recovery stops.
      EXPECT_EQ(recovery.ended(start + seconds(e.at)), e.step) << c.name << ", the end at " << e.at << " s";
    }
  }
}

TEST(StoppedPage, SaysSoInRussianAndItsButtonLoadsThePageAgain) {
  const std::string page = stopped_page_html("Merovin", "merovin://localhost/index.html");
  EXPECT_NE(page.find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<h1>Не удаётся показать Merovin</h1>"), std::string::npos);
  EXPECT_NE(page.find(">Попробовать снова</button>"), std::string::npos);
  // The button's script replaces the location with the given address, so a try again loads the
  // page from that address.
  EXPECT_NE(page.find("location.replace(\"merovin://localhost/index.html\")"), std::string::npos);
}

TEST(StoppedPage, TheNameAndTheAddressCannotBreakOutOfTheirPlaces) {
  const std::string page = stopped_page_html("<b>&", "app://x/\"</script><script>alert(1)//");
  EXPECT_NE(page.find("<title>&lt;b&gt;&amp;</title>"), std::string::npos);
  // The raw name appears nowhere in the page; it shows only as entities in the title.
  EXPECT_EQ(page.find("<b>&"), std::string::npos);
  // One script element, holding the whole address as one string.
  const std::regex script("<script");
  EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), script), std::sregex_iterator()), 1);
  EXPECT_NE(page.find(R"(location.replace("app://x/\"\u003c/script>\u003cscript>alert(1)//"))"), std::string::npos);
}

}  // namespace
}  // namespace weft
