#pragma once
// Reading a named argument of a command, with the framework's error text
// "invalid args `<name>` for command `<command>`: <reason>".
#include <cstdint>
#include <string>
#include <string_view>

#include "weft/json.hpp"
#include "weft/result.hpp"

namespace weft {

Error invalid_arg(std::string_view command, std::string_view name, std::string_view reason);

Result<bool> bool_arg(const Json& args, std::string_view command, std::string_view name);
Result<std::string> string_arg(const Json& args, std::string_view command, std::string_view name);
Result<uint64_t> unsigned_arg(const Json& args, std::string_view command, std::string_view name);

}  // namespace weft
