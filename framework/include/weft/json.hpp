#pragma once
#include <nlohmann/json.hpp>

namespace weft {
using Json = nlohmann::json;
}
