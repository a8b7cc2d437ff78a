#pragma once
#include <string>
#include <string_view>

namespace weft {

// A fresh random secret for this process's pages: 64 hex digits (256 bits).
std::string make_invoke_key();

// Compares without an early exit, so timing says nothing about the key.
bool same_key(std::string_view a, std::string_view b);

}  // namespace weft
