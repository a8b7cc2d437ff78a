// The program as the real-window tests and the GUI benchmark drive it: the
// program's own assembly (run_program, as build/merovin runs it) on the GTK
// backend seen through ObservedBackend, plus a control channel on standard
// input (JS for the page, "!stats" for the invocation timings) and, on
// standard output, a log of window events and of the client asking for its window.
#include "observed_backend.hpp"
#include "page_control.hpp"
#include "program.hpp"

int main() {
  weft::testing::ObservedBackend backend;
  weft::testing::start_page_control([&] { return backend.web_view("main"); },
                                    [&](const std::string& command) {
                                      if (command == "stats") backend.print_invoke_stats();
                                    });
  return merovin_app_lib::run_program([&]() -> weft::Backend& { return backend; });
}
