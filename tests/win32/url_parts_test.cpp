// The origin a URL belongs to, as the Windows backend compares it with the
// local origin, and the links it lets go to the system's browser.
#include <gtest/gtest.h>

#include "win32/url_parts.hpp"

namespace weft::win32 {
namespace {

// Scheme and host are lower-cased, the default port is dropped, and user info and anything after
// the host are ignored. A blob URL gives the origin inside it. Schemes without a host, and a port
// beyond 65535, give "".
TEST(Win32UrlOrigin, IsSchemeHostAndPortWhateverTheSpelling) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://merovin.localhost/", "http://merovin.localhost"},
      {"http://merovin.localhost/index.html?x=1#top", "http://merovin.localhost"},
      {"HTTP://Merovin.LocalHost/assets/a.js", "http://merovin.localhost"},
      {"http://merovin.localhost:80/", "http://merovin.localhost"},  // the default port is no port
      {"http://merovin.localhost:8080/", "http://merovin.localhost:8080"},
      {"https://example.org:443/x", "https://example.org"},
      {"http://user:pw@merovin.localhost.evil.org/", "http://merovin.localhost.evil.org"},
      {"http://evil.org/@merovin.localhost", "http://evil.org"},
      {"http://[::1]:8765/", "http://[::1]:8765"},
      {"blob:http://merovin.localhost/0f3c-11", "http://merovin.localhost"},
      {"about:blank", ""},
      {"data:text/html,<p>hi</p>", ""},
      {"mailto:someone@example.org", ""},
      {"no scheme", ""},
      {"http://merovin.localhost:99999/", ""},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(url_origin(url), origin) << url;
}

TEST(Win32UrlParts, TheRequestPathStaysEncodedWithoutQueryOrFragment) {
  // Percent escapes such as %2E stay as written, so the path is "/assets/index%2Ejs" and not
  // "/assets/index.js".
  EXPECT_EQ(parse_url("http://merovin.localhost/assets/index%2Ejs?v=2#x")->path, "/assets/index%2Ejs");
  // A URL with nothing after the host has an empty path, while a lone slash gives "/".
  EXPECT_EQ(parse_url("http://merovin.localhost")->path, "");
  EXPECT_EQ(parse_url("http://merovin.localhost/")->path, "/");
}

TEST(Win32ExternalLinks, OnlyWebAndMailLinksLeaveTheProgram) {
  for (const char* url : {"http://example.org/", "HTTPS://example.org/a", "mailto:a@example.org"}) {
    EXPECT_TRUE(is_external_link(url)) << url;
  }
  // Only http, https and mailto pass, with the scheme matched in any case. An http URL without a
  // host, as in "http:relative", is refused, as is "".
  for (const char* url : {"file:///C:/Windows/system32/calc.exe", "javascript:alert(1)", "ms-settings:privacy",
                          "http:relative", "about:blank", ""}) {
    EXPECT_FALSE(is_external_link(url)) << url;
  }
}

}  // namespace
}  // namespace weft::win32
