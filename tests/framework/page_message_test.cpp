#include <gtest/gtest.h>

#include <string>

#include "weft/page_bridge.hpp"

namespace weft {
namespace {

std::string nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

std::string call_with_args(const std::string& args) { return R"({"key":"k","cmd":"event.emit","args":)" + args + "}"; }

TEST(PageMessage, TakesACallAndRefusesWhatIsNotOne) {
  const struct {
    std::string text;
    bool taken;
  } cases[] = {
      {call_with_args(R"({"event":"e","payload":{"a":[1,2]}})"), true},
      {R"({"key":"k","cmd":"app.version"})", true},
      {"not json", false},
      {R"(["k","cmd"])", false},
      {R"({"key":1,"cmd":"app.version"})", false},
      {R"({"key":"k"})", false},
      {call_with_args(nested(60)), true},
      // deep enough to overflow the stack when the arguments are copied
      {call_with_args(nested(200000)), false},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_page_message(c.text);
    EXPECT_EQ(static_cast<bool>(parsed), c.taken) << c.text.substr(0, 80);
    if (!parsed) {
      EXPECT_EQ(parsed.error(), "malformed invocation");
    }
  }
}

// The one envelope every backend's transport hands back to the page.
TEST(PageMessage, TheReplyIsTheEnvelopeThePageReads) {
  const struct {
    bool ok;
    Json value_or_error;
    std::string text;
  } cases[] = {
      {true, Json(nullptr), R"({"ok":true,"value":null})"},
      {true, Json{{"a", 1}}, R"({"ok":true,"value":{"a":1}})"},
      {false, Json("not allowed"), R"({"ok":false,"error":"not allowed"})"},
      // The page's promise rejects with a string, whatever the error was.
      {false, Json{{"code", 7}}, R"({"ok":false,"error":"{\"code\":7}"})"},
      // Text that is not UTF-8 (a file name from the disk) is replaced, not thrown over.
      {true, Json("a\xff"), "{\"ok\":true,\"value\":\"a\xef\xbf\xbd\"}"},
      {false, Json("b\xff"), "{\"ok\":false,\"error\":\"b\xef\xbf\xbd\"}"},
      {false, Json{{"name", "c\xff"}}, "{\"ok\":false,\"error\":\"{\\\"name\\\":\\\"c\xef\xbf\xbd\\\"}\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(page_reply_json(c.ok, c.value_or_error), c.text);
}

}  // namespace
}  // namespace weft
