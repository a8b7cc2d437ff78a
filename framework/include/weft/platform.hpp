#pragma once
// The backend of the platform this program was built for (GTK on Linux).
#include <memory>

#include "weft/backend.hpp"

namespace weft {

std::unique_ptr<Backend> make_platform_backend();

}  // namespace weft
