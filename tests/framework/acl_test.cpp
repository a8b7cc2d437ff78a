// The allowed-command table: its JSON form and the check.
#include <gtest/gtest.h>

#include "weft/acl.hpp"

namespace weft {
namespace {

// Each case is pattern, text and expected result: * matches any run including none, ? exactly one
// character, the whole text must match and case counts, as Main against main shows.
TEST(Glob, MatchesLabels) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"main", "main", true},   {"main", "main2", false}, {"main", "mai", false},    {"main", "Main", false},
      {"main", "", false},      {"*", "", true},          {"*", "anything", true},   {"ma*", "main", true},
      {"*n", "main", true},     {"m*i*n", "main", true},  {"m*x", "main", false},    {"m?in", "main", true},
      {"m?in", "min", false},   {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false}, {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

// A Grant holds window patterns, then webview patterns; a caller passes when any grant of the
// command matches its window or its webview, and a caller whose leading flag is false is refused
// even when names match.
TEST(AllowedCommands, AGrantMustMatchTheCallersOriginAndWindow) {
  const AllowedCommands table = {
      {"window.minimize", {Grant{{"main"}, {}}}},
      {"window.is_maximized", {Grant{{"other"}, {}}, Grant{{}, {"main"}}}},
      {"app.name", {Grant{{}, {}}}},
  };
  struct Case {
    const char* command;
    Caller caller;
    bool allowed;
  };
  const Case cases[] = {
      {"window.minimize", {true, "main", "main"}, true},
      {"window.minimize", {false, "main", "main"}, false},
      {"window.minimize", {true, "other", "other"}, false},
      {"window.is_maximized", {true, "other", "x"}, true},
      {"window.is_maximized", {true, "x", "main"}, true},
      {"window.is_maximized", {true, "x", "x"}, false},
      {"app.name", {true, "main", "main"}, false},  // a grant that names nobody
      {"window.show", {true, "main", "main"}, false},
      {"window.minimize ", {true, "main", "main"}, false},
  };
  for (const Case& c : cases) {
    // Commands are looked up by exact name, so an unlisted command or one with a trailing space is
    // refused.
    auto allowed = check_allowed(table, c.command, c.caller);
    EXPECT_EQ(allowed.ok(), c.allowed) << c.command << " from " << c.caller.window;
    if (!allowed) {
      // Every refusal, whatever its cause, carries the same message with the command name.
      EXPECT_EQ(allowed.error(), "Command " + std::string(c.command) + " not allowed by ACL");
    }
  }
}

// The table is an object from command name to a non-empty list of grants, each with origin "local"
// and optional lists of window and webview patterns.
TEST(AllowedCommands, ReadsTheJsonFormAndRefusesAnythingElse) {
  auto table = parse_allowed_commands(Json::parse(R"({
    "window.minimize": [{"origin": "local", "windows": ["main"]}],
    "window.is_maximized": [{"origin": "local", "windows": ["main"]}, {"origin": "local", "webviews": ["v*"]}]
  })"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table.value().size(), 2u);
  EXPECT_EQ(table.value().at("window.is_maximized").size(), 2u);
  EXPECT_EQ(table.value().at("window.is_maximized")[1].webviews, std::vector<std::string>{"v*"});

  struct Case {
    const char* json;
    const char* error;
  };
  // Each malformed table is rejected with its own message; a missing origin and a foreign origin
  // give the same error.
  const Case bad[] = {
      {R"([])", "the allowed-command table must be an object"},
      {R"({"minimize": [{"origin": "local"}]})", "\"minimize\" names no command set"},
      {R"({"window.minimize": []})", "window.minimize: a list of grants is needed"},
      {R"({"window.minimize": [{"windows": ["main"]}]})", "window.minimize: a grant's origin must be \"local\""},
      {R"({"window.minimize": [{"origin": "https://x.example", "windows": ["main"]}]})",
       "window.minimize: a grant's origin must be \"local\""},
      {R"({"window.minimize": [{"origin": "local", "windows": "main"}]})",
       "grant of window.minimize: \"windows\" must be a list"},
      {R"({"window.minimize": [{"origin": "local", "windows": [1]}]})",
       "grant of window.minimize: \"windows\" must hold strings"},
  };
  for (const Case& c : bad) {
    auto parsed = parse_allowed_commands(Json::parse(c.json));
    ASSERT_FALSE(parsed) << c.json;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

}  // namespace
}  // namespace weft
