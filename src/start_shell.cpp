// The program's start on this build's platform backend (GTK, Windows, or none).
#include <cstdlib>
#include <memory>

#include "program.hpp"
#include "weft/platform.hpp"

namespace merovin_app_lib {

void start_shell() {
  int code = 0;
  {
    std::unique_ptr<weft::Backend> backend;
    code = run_program([&]() -> weft::Backend& {
      backend = weft::make_platform_backend();
      return *backend;
    });
  }
  std::exit(code);
}

}  // namespace merovin_app_lib
