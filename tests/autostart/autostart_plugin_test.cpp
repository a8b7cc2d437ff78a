// The "autostart" plugin as the framework drives it, on Linux (desktop entry).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "autostart/autostart_plugin.hpp"
#include "temp_dir.hpp"

namespace weft::autostart {
namespace {

TEST(AutostartPlugin, PLACEHOLDER) {}

}  // namespace
}  // namespace weft::autostart
