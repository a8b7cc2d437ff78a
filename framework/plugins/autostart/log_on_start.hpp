#pragma once
// The three operations of starting the program at log-on, whatever keeps the
// state (the Windows registry, or a desktop entry on Linux). Implementations
// hold only what they were set up with, so calls may run on any thread.
#include "weft/result.hpp"

namespace weft::autostart {

class LogOnStart {
 public:
  virtual ~LogOnStart() = default;
  virtual Result<bool> is_enabled() = 0;
  virtual Result<void> enable() = 0;
  virtual Result<void> disable() = 0;
};

}  // namespace weft::autostart
