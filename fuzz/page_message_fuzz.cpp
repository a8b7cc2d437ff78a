// A page message as the web view hands it over (JSON text: key, command,
// arguments), through the whole shell on the headless backend: the checks, the
// routing, the allowed table, the framework's commands and the shell's own.
// Every message is answered exactly once, and none ends the application.
//
// Besides the page's own fields, an input may name the calling window
// ("window") and use the key "k" for the page's real key.
#include <cstdint>
#include <string>

#include "shell_harness.hpp"
#include "weft/page_bridge.hpp"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*one_input)(const uint8_t*, size_t));

namespace {

weft::HeadlessBackend* g_backend = nullptr;
std::string g_key;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

int one_input(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = weft::parse_page_message(text);
  if (!parsed) return 0;
  weft::PageMessage message = std::move(parsed.value());
  // Closing the window ends the program by design; nothing to learn there.
  if (message.command == "window.close") return 0;
  const weft::Json envelope = weft::Json::parse(text, nullptr, false);
  const weft::Json window = envelope.value("window", weft::Json("main"));
  message.window_label = message.webview_label = window.is_string() ? window.get<std::string>() : "main";
  message.origin = g_backend->local_origin();
  if (message.invoke_key == "k") message.invoke_key = g_key;

  require(g_backend->invoke(std::move(message)).has_value());
  require(g_backend->running());
  require(g_backend->every_call_answered_once());
  // A fresh page for the next input: no listeners, no records kept.
  g_backend->reload("main");
  g_backend->clear_records();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  merovin_app_lib::test::Shell shell;
  int result = 0;
  shell.run([&](weft::HeadlessBackend& backend) {
    g_backend = &backend;
    g_key = backend.invoke_key_of("main");
    result = LLVMFuzzerRunDriver(&argc, &argv, one_input);
  });
  return result;
}
