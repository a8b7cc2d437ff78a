#pragma once
// Where a download's file goes: a free path in the download folder, and the
// move of a finished file there that never replaces anything. No toolkit
// here, so the rules are tested without a display.
#include <functional>
#include <string>

#include "weft/result.hpp"

namespace weft {

// Paths held by downloads still running, which no other download may take.
using Reserved = std::function<bool(const std::string& path)>;

// folder/<the first free variant of name>: neither on disk nor reserved.
std::string free_path(const std::string& folder, const std::string& name, const Reserved& reserved);

// Moves the finished file temp to target, or, when something took target
// meanwhile, to the next free path for name: answers the path it is now at.
// On failure temp is removed and nothing is left under a final name.
Result<std::string> move_into_place(const std::string& temp, std::string target, const std::string& folder,
                                    const std::string& name, const Reserved& reserved);

}  // namespace weft
