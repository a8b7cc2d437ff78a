// The command channel: who may invoke at all, the allowed table for framework
// commands, plugins on the workers, the application's handler, and exactly one
// answer for every call.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace weft::test {
namespace {

using Answer = HeadlessBackend::Answer;

// The fixture registers ProbePlugin and keeps a raw pointer to it after ownership moves into the
// builder. It also installs a handler that records every command it is given. The handler resolves
// and claims "ping", claims "silent" without answering, throws for "throws" and declines
// everything else.
struct RoutingTest : ::testing::Test {
  RoutingTest() {
    auto plugin = std::make_unique<ProbePlugin>();
    probe = plugin.get();
    h.builder.plugin(std::move(plugin)).invoke_handler([this](Invocation& call) {
      handled.push_back(call.command());
      if (call.command() == "ping") call.resolve("pong");
      if (call.command() == "silent") return true;  // claims the call, answers nothing
      if (call.command() == "throws") throw std::runtime_error("handler exploded");
      return call.command() == "ping";
    });
  }
  Harness h;
  ProbePlugin* probe = nullptr;
  std::vector<std::string> handled;
};

TEST_F(RoutingTest, OnlyTheWindowsOwnPageWithItsKeyReachesAnything) {
  h.play([&](HeadlessBackend& b) {
    const std::string key = b.invoke_key_of("main");
    ASSERT_FALSE(key.empty());
    struct Case {
      const char* what;
      PageMessage message;
      const char* error;
    };
    // Each case spoils one part of an otherwise valid message. The wrong key has the right length,
    // so it is refused for its content and not for its size.
    const std::string origin = b.local_origin();
    const Case cases[] = {
        {"wrong key", {"main", "main", origin, std::string(key.size(), '0'), "ping"}, "Command ping refused: invalid invoke key"},
        {"no key", {"main", "main", origin, "", "window.minimize"}, "Command window.minimize refused: invalid invoke key"},
        {"remote origin", {"main", "main", "https://evil.example", key, "ping"}, "Command ping not allowed from origin https://evil.example"},
        {"remote origin, framework command", {"main", "main", "http://localhost", key, "window.minimize"}, "Command window.minimize not allowed from origin http://localhost"},
        {"unknown window", {"other", "other", origin, key, "ping"}, "Command ping refused: unknown window other"},
        {"web view of another window", {"main", "other", origin, key, "ping"}, "Command ping refused: unknown window main"},
    };
    for (const Case& c : cases) {
      auto answer = b.invoke(c.message);
      ASSERT_TRUE(answer) << c.what;
      EXPECT_FALSE(answer->ok) << c.what;
      EXPECT_EQ(answer->value, c.error) << c.what;
    }
    // These refusals happen before any routing: the handler saw nothing, minimize did not run, and
    // each call still got exactly one answer.
    EXPECT_TRUE(handled.empty());
    EXPECT_FALSE(b.window("main")->state.minimized);
    EXPECT_TRUE(b.every_call_answered_once());
  });
}

TEST_F(RoutingTest, FrameworkCommandsPassTheTableBeforeAnythingRuns) {
  h.play([&](HeadlessBackend& b) {
    // window.set_size is missing from the harness's allowed list. The unknown shell.ping gets the
    // same ACL refusal instead of a not-found, so the table is checked before any lookup.
    auto refused = b.invoke_from_page("main", "window.set_size", {{"width", 10}});
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->value, "Command window.set_size not allowed by ACL");
    auto unknown_set = b.invoke_from_page("main", "shell.ping");
    EXPECT_EQ(unknown_set->value, "Command shell.ping not allowed by ACL");
    // Allowed by the table, yet nothing a page may do to the tray.
    auto tray = b.invoke_from_page("main", "tray.set_icon", {{"rid", 1}});
    EXPECT_FALSE(tray->ok);
    EXPECT_EQ(tray->value, "Command tray.set_icon is not available to the page");
    EXPECT_TRUE(handled.empty());
    // ran_on still holds the default thread id, so the probe plugin never ran.
    EXPECT_EQ(probe->ran_on.load(), std::thread::id());
  });
}

TEST_F(RoutingTest, ApplicationCommandsGoToTheHandlerAndAreAnsweredOnce) {
  h.play([&](HeadlessBackend& b) {
    struct Case {
      const char* command;
      bool ok;
      Json value;
    };
    // "Ping" shows that names are case-sensitive. For "silent", which the handler claims but
    // leaves unanswered, the core supplies its own error. A handler's exception becomes the error
    // value.
    const Case cases[] = {
        {"ping", true, "pong"},
        {"Ping", false, "Command Ping not found"},
        {"silent", false, "Command silent gave no answer"},
        {"throws", false, "handler exploded"},
    };
    for (const Case& c : cases) {
      auto answer = b.invoke_from_page("main", c.command);
      ASSERT_TRUE(answer) << c.command;
      EXPECT_EQ(answer->ok, c.ok) << c.command;
      EXPECT_EQ(answer->value, c.value) << c.command;
    }
    // The handler saw all four calls in order, including the one it declined.
    EXPECT_EQ(handled, (std::vector<std::string>{"ping", "Ping", "silent", "throws"}));
    EXPECT_TRUE(b.every_call_answered_once());
  });
}

TEST_F(RoutingTest, WithoutAHandlerEveryApplicationCommandIsNotFound) {
  Harness bare;
  // The bare harness installs no invoke_handler, so any application command falls through to not
  // found.
  bare.play([](HeadlessBackend& b) { EXPECT_EQ(b.invoke_from_page("main", "ping")->value, "Command ping not found"); });
}

TEST_F(RoutingTest, PluginCommandsRunOnTheWorkersAndAnswerThroughTheLoop) {
  h.play([&](HeadlessBackend& b) {
    const Json args = {{"text", "привет"}, {"n", 3}};
    auto echo = b.invoke_from_page("main", "probe.echo", args);
    ASSERT_TRUE(echo);
    EXPECT_TRUE(echo->ok);
    EXPECT_EQ(echo->value, args);
    // ran_on is atomic because a worker writes it and the scenario reads it here. The echo must
    // have run on a thread other than the scenario's.
    EXPECT_NE(probe->ran_on.load(), std::this_thread::get_id());

    auto failed = b.invoke_from_page("main", "probe.fail");
    EXPECT_FALSE(failed->ok);
    // The plugin receives the command without its "probe." prefix, which is why the message says
    // "fail".
    EXPECT_EQ(failed->value, "probe failed: fail");
    auto thrown = b.invoke_from_page("main", "probe.throw");
    EXPECT_FALSE(thrown->ok);
    EXPECT_EQ(thrown->value, "probe exploded");
    EXPECT_TRUE(b.every_call_answered_once());
    EXPECT_EQ(probe->package_name, "Test App");  // set up with the package information
  });
}

TEST_F(RoutingTest, GrantsNameWindowsByGlob) {
  h.context.windows.push_back(window_named("other"));
  // "?" matches exactly one character, so "ma?n" grants main but not other, while "*" grants
  // is_maximized to every window.
  h.context.allowed_commands = allow({"window.minimize"}, {"ma?n"});
  h.context.allowed_commands["window.is_maximized"].push_back(Grant{{"*"}, {}});
  h.play([&](HeadlessBackend& b) {
    EXPECT_TRUE(b.invoke_from_page("main", "window.minimize")->ok);
    EXPECT_EQ(b.invoke_from_page("other", "window.minimize")->value, "Command window.minimize not allowed by ACL");
    EXPECT_TRUE(b.invoke_from_page("other", "window.is_maximized")->ok);
    // Application commands carry no grants: the handler decides.
    EXPECT_EQ(b.invoke_from_page("other", "ping")->value, "pong");
  });
}

}  // namespace
}  // namespace weft::test
