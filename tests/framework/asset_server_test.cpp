// The local origin's answers: path rules and fallbacks, content types, and
// entries whose stored data does not decode.
#include <gtest/gtest.h>

#include "asset_table.hpp"
#include "weft/asset_server.hpp"

namespace weft::test {
namespace {

// The origin given to serve_asset comes back in every answer's Access-Control-Allow-Origin header.
constexpr std::string_view kOrigin = "app://localhost";
const std::string kPage = "<!doctype html><html lang=\"ru\"><title>Merovin</title></html>";
// The explicit length 16 keeps the embedded zero bytes; the content type test expects this header
// to read as audio/x-wav whatever the extension.
const std::string kWave = std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0');

// Turns a response body into a string so it can be compared with the expected text.
std::string text(const std::vector<uint8_t>& body) { return std::string(body.begin(), body.end()); }

// Seven entries, with the page at /index.html, which is what any request that finds nothing falls
// back to.
struct AssetServerTest : ::testing::Test {
  AssetServerTest() {
    table.add("/index.html", kPage)
        .add("/assets/index-Ab1.js", "import{a as b}from\"./x.js\";console.log(b)")
        .add("/assets/index-Cd2.css", ":root{--accent:#9a1ffb}")
        .add("/sounds/message.wav", kWave)
        .add("/sounds/README.txt", "ЗВУКИ MEROVIN\n")
        .add("/docs/index.html", "<html><body>docs</body></html>")
        .add("/about.html", "<p>about</p>");
    assets = AssetProvider(table.table());
  }
  AssetTable table;
  AssetProvider assets;
};

// A path is percent-decoded, backslashes count as separators, empty and "." segments collapse and
// one trailing "/" goes; then the path, the path plus .html and the path plus /index.html are
// tried, and failing all three the page is served.
TEST_F(AssetServerTest, PathsFindTheirAssetOrFallBackToThePage) {
  struct Case {
    const char* path;
    std::string body;
    const char* type;
  };
  const std::string js = "import{a as b}from\"./x.js\";console.log(b)";
  const std::string css = ":root{--accent:#9a1ffb}";
  const Case cases[] = {
      {"/", kPage, "text/html"},
      {"", kPage, "text/html"},
      {"/index.html", kPage, "text/html"},
      {"/index", kPage, "text/html"},  // the ".html" fallback
      {"index.html", kPage, "text/html"},
      {"/assets/index-Ab1.js", js, "text/javascript"},
      {"/assets/index-Cd2.css", css, "text/css"},
      {"/assets/index-Cd2.css/", css, "text/css"},  // one trailing "/" is dropped
      {"/assets/index-Cd2%2Ecss", css, "text/css"},  // an encoded dot
      {"/assets%2Findex-Cd2.css", css, "text/css"},
      {"/assets\\index-Cd2.css", css, "text/css"},  // a backslash separates too
      {"//assets//./index-Cd2.css", css, "text/css"},
      {"/sounds/message.wav", kWave, "audio/x-wav"},
      {"/sounds/message.mp3", kPage, "text/html"},  // a format the table lacks gets the page
      {"/sounds/message.ogg", kPage, "text/html"},
      {"/sounds/README.txt", "ЗВУКИ MEROVIN\n", "text/plain"},
      {"/docs", "<html><body>docs</body></html>", "text/html"},  // the "/index.html" fallback
      {"/about", "<p>about</p>", "text/html"},
      {"/a/b/c/d.json", kPage, "text/html"},
      {"/../index.html", kPage, "text/html"},
      {"/%E2%82%AC%FF", kPage, "text/html"},
  };
  for (const Case& c : cases) {
    // Every one of these paths answers 200, fallbacks included, with the type in both the field
    // and the header.
    const AssetResponse answer = serve_asset(assets, c.path, kOrigin);
    EXPECT_EQ(answer.status, 200) << c.path;
    EXPECT_EQ(text(answer.body), c.body) << c.path;
    EXPECT_EQ(answer.content_type, c.type) << c.path;
    EXPECT_EQ(answer.headers.at("Content-Type"), c.type) << c.path;
    EXPECT_EQ(answer.headers.at("Access-Control-Allow-Origin"), kOrigin) << c.path;
  }
}

// Each get hands out its own decoded buffer, so changing one leaves the next copy untouched.
TEST_F(AssetServerTest, EveryRequestDecompressesAFreshCopy) {
  auto first = assets.get("/index.html");
  auto second = assets.get("/index.html");
  ASSERT_TRUE(first && second);
  first->assign(3, 'x');
  EXPECT_EQ(text(*second), kPage);
  EXPECT_EQ(text(*assets.get("/index.html")), kPage);
  EXPECT_FALSE(assets.get("index.html"));  // keys are absolute
  EXPECT_EQ(assets.list().size(), 7u);
  EXPECT_EQ(assets.list().front().key, "/about.html");  // sorted, whatever the table's order
}

// Only a complete stream decodes: a stream cut short, one with a byte after its end, bytes the
// decoder rejects and empty input all fail.
TEST(AssetData, OnlyAStreamTheDecoderCompletesCounts) {
  const std::string css = std::string(20000, 'a') + "{color:red}";
  std::vector<uint8_t> whole = compress(css);
  // Drops the last three bytes, so the stream ends before the decoder reaches its end.
  std::vector<uint8_t> truncated(whole.begin(), whole.end() - 3);
  std::vector<uint8_t> trailing = whole;
  trailing.push_back(0x00);
  // Brotli carries no checksum: only data the decoder itself rejects is corrupt.
  const std::vector<uint8_t> corrupt = {0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  EXPECT_EQ(brotli_decode(whole).value(), std::vector<uint8_t>(css.begin(), css.end()));
  EXPECT_FALSE(brotli_decode(truncated));
  EXPECT_FALSE(brotli_decode(trailing));
  EXPECT_FALSE(brotli_decode(corrupt));
  EXPECT_FALSE(brotli_decode({}));
  // 300000 output bytes from a small input check that decoding keeps going past a single output
  // buffer.
  const std::string big(300000, 'z');  // far more output than one window
  EXPECT_EQ(brotli_decode(compress(big))->size(), big.size());

  AssetTable table;
  table.add("/index.html", kPage).add_stored("/broken.css", truncated).add_stored("/garbage.css", {1, 2, 3});
  const AssetProvider assets(table.table());
  // Entries that fail to decode are handled as missing, so both paths fall back to the page.
  for (const char* path : {"/broken.css", "/garbage.css"}) {
    const AssetResponse answer = serve_asset(assets, path, kOrigin);
    EXPECT_EQ(answer.status, 200) << path;
    EXPECT_EQ(text(answer.body), kPage) << path;  // an entry that does not decode is absent
    EXPECT_EQ(answer.content_type, "text/html") << path;
  }
}

// When the page itself cannot be decoded, a request that finds nothing answers 500 with this body,
// while a direct hit still answers 200; an empty provider gives 500 as well.
TEST(AssetData, WithoutAPageARequestFails) {
  AssetTable table;
  table.add_stored("/index.html", {9, 9, 9}).add("/app.css", "a{}");
  const AssetProvider assets(table.table());
  EXPECT_EQ(serve_asset(assets, "/app.css", kOrigin).status, 200);
  const AssetResponse answer = serve_asset(assets, "/missing", kOrigin);
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(text(answer.body), "asset not found: index.html");
  EXPECT_EQ(serve_asset(AssetProvider(), "/", kOrigin).status, 500);
}

// The content signature wins over the extension, except for .svg; extensions match in lower case
// only, so a.CSS and unknown names get text/html, and a dotless name is looked up whole, which
// makes js text/javascript.
TEST(ContentType, SignatureFirstThenTheExtension) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* type;
  };
  const std::string plain = "just some text";
  const std::string mp3_frame("\xFF\xFB\x90\x64", 4);
  const Case cases[] = {
      {"a.css", plain, "text/css"},           {"a.less", plain, "text/css"},
      {"a.sass", plain, "text/css"},          {"a.styl", plain, "text/css"},
      {"a.csv", plain, "text/csv"},           {"a.html", plain, "text/html"},
      {"a.ico", plain, "image/vnd.microsoft.icon"}, {"a.js", plain, "text/javascript"},
      {"a.mjs", plain, "text/javascript"},    {"a.json", plain, "application/json"},
      {"a.jsonld", plain, "application/ld+json"}, {"a.mp4", plain, "video/mp4"},
      {"a.bin", plain, "application/octet-stream"}, {"a.rtf", plain, "application/rtf"},
      {"a.svg", plain, "image/svg+xml"},      {"a.txt", plain, "text/plain"},
      {"a.png", plain, "text/html"},          {"a.CSS", plain, "text/html"},
      {"js", plain, "text/javascript"},  // a name without a dot is its own extension
      {"noext", plain, "text/html"},
      {"a.txt", "<!DOCTYPE html><html>", "text/html"},
      {"a.txt", "  \n<HTML lang=ru>", "text/html"},
      {"a.txt", "<Body>x", "text/html"},
      {"a.txt", "<!-- note -->", "text/html"},
      {"a.txt", "<html", "text/plain"},  // no tag end: not recognised
      {"a.txt", "<bold>", "text/plain"},
      {"a.svg", "<!-- drawn --><svg/>", "image/svg+xml"},  // svg always by its extension
      {"x.mp3", kWave, "audio/x-wav"},
      {"x.mp3", "ID3\x04" + plain, "audio/mpeg"},
      {"x.mp3", mp3_frame + plain, "audio/mpeg"},
      {"x.bin", std::string("\xFF\xE8\x00\x00", 4), "application/octet-stream"},  // not a valid frame header
      {"x.wav", "OggS\0\x02" + plain, "audio/ogg"},
      {"x.wav", "RIFF\0\0\0\0AVI ", "text/html"},
  };
  for (const Case& c : cases) {
    // Views the string's bytes as uint8_t without copying them, to match content_type_for's
    // parameter.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(content_type_for(c.name, bytes), c.type) << c.name << " " << c.bytes;
  }
}

// Escapes that are malformed stay as written, while decoded bytes that are not valid UTF-8 become
// U+FFFD; the encoded surrogate turns into three replacements, one per byte.
TEST(PercentDecode, DecodesEscapesAndReplacesWhatIsNotUtf8) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a%2Eb", "a.b"},          {"%d0%bf%D1%80", "пр"},      {"100%", "100%"},
      {"%zz%2", "%zz%2"},        {"%FF", "\xEF\xBF\xBD"},     {"a%C3", "a\xEF\xBF\xBD"},
      {"%E2%82x", "\xEF\xBF\xBDx"}, {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"%F0%9F%98%80", "\xF0\x9F\x98\x80"}, {"plain/path", "plain/path"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace weft::test
