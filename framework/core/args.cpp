/*
 * Reads typed arguments out of a command's JSON arguments. find looks the name up, the typed
 * readers check the kind of value, and every failure carries the framework's invalid-args message
 * built by invalid_arg.
 */
#include "args.hpp"

namespace weft {
namespace {

const char* kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    // Integers, unsigned integers and floats all land here, so the error says "found a number"
    // without telling which kind.
    default: return "a number";
  }
}

// The argument's value, or the error for a missing one.
Result<const Json*> find(const Json& args, std::string_view command, std::string_view name) {
  // Arguments that are not an object count as missing every key; for the name "value" the reason
  // reads "missing required key value".
  if (args.is_object()) {
    if (auto it = args.find(name); it != args.end()) return &*it;
  }
  return invalid_arg(command, name, "missing required key " + std::string(name));
}

Error wrong_type(const Json& value, std::string_view command, std::string_view name, std::string_view wanted) {
  return invalid_arg(command, name, "expected " + std::string(wanted) + ", found " + kind_of(value));
}

}  // namespace

Error invalid_arg(std::string_view command, std::string_view name, std::string_view reason) {
  // For example: "invalid args `value` for command `set_close_to_tray`: expected a boolean, found
  // a string".
  return Error{"invalid args `" + std::string(name) + "` for command `" + std::string(command) +
               "`: " + std::string(reason)};
}

Result<bool> bool_arg(const Json& args, std::string_view command, std::string_view name) {
  auto value = find(args, command, name);
  if (!value) return Error{value.error()};
  if (!value.value()->is_boolean()) return wrong_type(*value.value(), command, name, "a boolean");
  return value.value()->get<bool>();
}

Result<std::string> string_arg(const Json& args, std::string_view command, std::string_view name) {
  auto value = find(args, command, name);
  if (!value) return Error{value.error()};
  if (!value.value()->is_string()) return wrong_type(*value.value(), command, name, "a string");
  return value.value()->get<std::string>();
}

Result<uint64_t> unsigned_arg(const Json& args, std::string_view command, std::string_view name) {
  auto value = find(args, command, name);
  if (!value) return Error{value.error()};
  const Json& number = *value.value();
  // Accepts a non-negative integer of either signedness. -1 is refused, and so is 3.0, because it
  // is stored as a float.
  const bool whole = number.is_number_unsigned() || (number.is_number_integer() && number.get<int64_t>() >= 0);
  if (!whole) return wrong_type(number, command, name, "an unsigned integer");
  return number.get<uint64_t>();
}

}  // namespace weft
