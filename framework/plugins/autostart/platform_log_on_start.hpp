#pragma once
#include <memory>
#include <string>
#include <vector>

#include "autostart/log_on_start.hpp"

namespace weft::autostart {

// This platform's way of starting `executable` with `args` at log-on, filed
// under entry_name: the Run key on Windows, a desktop entry elsewhere.
Result<std::unique_ptr<LogOnStart>> platform_log_on_start(const std::string& entry_name,
                                                         const std::string& executable,
                                                         const std::vector<std::string>& args);

}  // namespace weft::autostart
