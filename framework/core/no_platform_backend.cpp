// The platform backend of a build without any desktop backend: the program
// starts, says so and ends.
#include "weft/platform.hpp"
#include "weft/unavailable_backend.hpp"

namespace weft {

std::unique_ptr<Backend> make_platform_backend() {
  return std::make_unique<UnavailableBackend>("this build has no desktop backend");
}

}  // namespace weft
