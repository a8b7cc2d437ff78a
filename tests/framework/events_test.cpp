// Events: pages listen and unlisten through the channel; the application and
// pages emit to every listener or to one window; the core tells a page when
// its window was resized.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace weft::test {
namespace {

using Events = std::vector<std::pair<std::string, Json>>;

// The fixture adds a window "side" next to the harness's "main" and grants the four event commands
// to every window through the "*" glob. It keeps the App pointer given to setup so that scenarios
// can emit from the application side.
struct EventsTest : ::testing::Test {
  EventsTest() {
    h.context.windows.push_back(window_named("side"));
    h.context.allowed_commands = allow({"event.listen", "event.unlisten", "event.emit", "event.emit_to"}, {"*"});
    h.builder.setup([this](App& a) -> Result<void> {
      // The pointer is only used inside h.play, while the run that owns the App is still going.
      app = &a;
      return {};
    });
  }
  // An ASSERT inside a void helper only returns from the helper, so a failed listen does not end
  // the calling scenario by itself.
  static void listen(HeadlessBackend& b, const char* window, const char* event, int handler) {
    auto answer = b.invoke_from_page(window, "event.listen", {{"event", event}, {"handler", handler}});
    ASSERT_TRUE(answer && answer->ok) << (answer ? answer->value.dump() : "no answer");
  }
  Harness h;
  App* app = nullptr;
};

TEST_F(EventsTest, EmitReachesEveryWindowThatListensAndOnlyThose) {
  h.play([&](HeadlessBackend& b) {
    listen(b, "main", "tray-open-settings", 1);
    ASSERT_TRUE(app->emit("tray-open-settings", nullptr));
    // Emitting an event that nobody listens to still succeeds; it just reaches no window.
    ASSERT_TRUE(app->emit("unheard", 1));
    EXPECT_EQ(b.delivered_events("main"), (Events{{"tray-open-settings", nullptr}}));
    EXPECT_TRUE(b.delivered_events("side").empty());

    listen(b, "side", "ping", 2);
    ASSERT_TRUE(b.invoke_from_page("main", "event.emit", {{"event", "ping"}, {"payload", {{"n", 1}}}})->ok);
    // emit_to takes the target either as a bare label or as an object holding a label. The second
    // form names main, which does not listen to "ping", so nothing reaches it.
    ASSERT_TRUE(b.invoke_from_page("main", "event.emit_to", {{"target", "side"}, {"event", "ping"}, {"payload", 2}})->ok);
    ASSERT_TRUE(b.invoke_from_page("main", "event.emit_to", {{"target", {{"label", "main"}}}, {"event", "ping"}})->ok);
    EXPECT_EQ(b.delivered_events("side"), (Events{{"ping", {{"n", 1}}}, {"ping", 2}}));
    // Main's only event stays the earlier tray-open-settings, because it never listened to "ping".
    EXPECT_EQ(b.delivered_events("main").size(), 1u);
  });
}

TEST_F(EventsTest, UnlistenStopsDeliveryOnceTheLastHandlerIsGone) {
  h.play([&](HeadlessBackend& b) {
    listen(b, "main", "tick", 1);
    listen(b, "main", "tick", 2);
    auto unlisten = [&](int handler) {
      return b.invoke_from_page("main", "event.unlisten", {{"event", "tick"}, {"handler", handler}})->ok;
    };
    // Handlers are counted per window and event. Removing handler 1 leaves 2, so the emit of 1 is
    // still delivered. Only removing 2 stops delivery, and removing an already absent handler
    // still answers ok.
    ASSERT_TRUE(unlisten(1));
    ASSERT_TRUE(app->emit("tick", 1));
    ASSERT_TRUE(unlisten(2));
    ASSERT_TRUE(unlisten(2));  // twice is harmless
    ASSERT_TRUE(app->emit("tick", 2));
    EXPECT_EQ(b.delivered_events("main"), (Events{{"tick", 1}}));
  });
}

TEST_F(EventsTest, BadEventArgumentsAreRefused) {
  h.play([&](HeadlessBackend& b) {
    struct Case {
      const char* command;
      Json args;
      const char* error;
    };
    // Argument decoding errors follow the form "invalid args `key` for command `short name`",
    // while name and window lookups give plain messages.
    const Case cases[] = {
        {"event.listen", {{"handler", 1}}, "invalid args `event` for command `listen`: missing required key event"},
        {"event.listen", {{"event", "a b"}, {"handler", 1}}, "invalid args `event` for command `listen`: invalid event name"},
        {"event.listen", {{"event", "ok"}, {"handler", -1}},
         "invalid args `handler` for command `listen`: expected an unsigned integer, found a number"},
        {"event.listen", {{"event", "ok"}, {"handler", "1"}},
         "invalid args `handler` for command `listen`: expected an unsigned integer, found a string"},
        {"event.emit", {{"event", "<script>"}}, "invalid event name \"<script>\""},
        {"event.emit_to", {{"event", "ok"}, {"target", 5}}, "invalid args `target` for command `emit_to`: expected a window label"},
        {"event.emit_to", {{"event", "ok"}, {"target", "nowhere"}}, "window nowhere not found"},
    };
    for (const Case& c : cases) {
      auto answer = b.invoke_from_page("main", c.command, c.args);
      ASSERT_TRUE(answer);
      EXPECT_FALSE(answer->ok) << c.args.dump();
      EXPECT_EQ(answer->value, c.error) << c.args.dump();
    }
    // None of the refused calls may have added anything to the window's scripts.
    EXPECT_TRUE(b.window("main")->scripts.empty());
  });
}

TEST_F(EventsTest, AResizeIsToldToTheWindowsOwnPage) {
  h.play([&](HeadlessBackend& b) {
    listen(b, "main", "window:resized", 1);
    listen(b, "side", "other", 1);
    // The core emits "window:resized" with the new width and height only to the resized window's
    // page. Side listens only to "other", so its resize reaches nobody.
    b.resize("main", 1024, 700);
    b.resize("side", 500, 400);  // nobody listens there
    EXPECT_EQ(b.delivered_events("main"), (Events{{"window:resized", {{"width", 1024}, {"height", 700}}}}));
    EXPECT_TRUE(b.delivered_events("side").empty());
  });
}

TEST_F(EventsTest, PayloadTextThatIsNotUtf8IsReplacedNotThrown) {
  h.play([&](HeadlessBackend& b) {
    listen(b, "main", "note", 1);
    ASSERT_TRUE(app->emit("note", std::string("a\xFF" "b")));
    // The lone 0xFF byte becomes the UTF-8 replacement character U+FFFD instead of making the
    // payload's serialization throw; the a and b around it are kept.
    EXPECT_EQ(b.delivered_events("main"), (Events{{"note", "a\xEF\xBF\xBD" "b"}}));
  });
}

TEST_F(EventsTest, AReloadedPagesListenersAreForgottenAndOtherWindowsKeepTheirs) {
  h.play([&](HeadlessBackend& b) {
    listen(b, "main", "tick", 1);
    listen(b, "side", "tick", 1);
    // The reload forgets main's registration only, so the emit of 1 reaches side alone.
    b.reload("main");
    ASSERT_TRUE(app->emit("tick", 1));
    EXPECT_TRUE(b.delivered_events("main").empty());
    EXPECT_EQ(b.delivered_events("side"), (Events{{"tick", 1}}));
    listen(b, "main", "tick", 1);  // the new page's own registration counts
    ASSERT_TRUE(app->emit("tick", 2));
    EXPECT_EQ(b.delivered_events("main"), (Events{{"tick", 2}}));
  });
}

TEST_F(EventsTest, AClosedWindowsListenersAreForgotten) {
  h.play([&](HeadlessBackend& b) {
    listen(b, "side", "tick", 1);
    b.request_close("side");
    EXPECT_TRUE(app->emit("tick", 1));
    // After side closes, a broadcast emit still succeeds with no listener left, while emit_to
    // "side" fails because the window is gone.
    EXPECT_FALSE(app->emit_to("side", "tick", 1));
  });
}

}  // namespace
}  // namespace weft::test
