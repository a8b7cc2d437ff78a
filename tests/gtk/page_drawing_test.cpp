// Where the page is rasterized: on the CPU unless a render node says there is
// a GPU to draw on, and never against what the environment already says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "gtk/page_drawing.hpp"

namespace weft::gtk {
namespace {

namespace fs = std::filesystem;

class Rasterization : public ::testing::Test {
 protected:
  void SetUp() override {
    dri_ = fs::temp_directory_path() / ("weft-dri-" + std::to_string(::getpid()));
    fs::create_directories(dri_);
    g_unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  }
  void TearDown() override {
    fs::remove_all(dri_);
    g_unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  }
  void node(const char* name) { std::ofstream(dri_ / name).put('\0'); }
  const char* chosen() {
    choose_rasterization(dri_.string());
    return g_getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  }
  fs::path dri_;
};

TEST_F(Rasterization, OnTheCpuWithoutARenderNode) {
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{}, "1"},                           // no GPU at all
      {{"card0"}, "1"},                    // a display device that does not render
      {{"card0", "renderD128"}, nullptr},  // a GPU: WebKit's own choice
  };
  for (const auto& [nodes, expected] : cases) {
    fs::remove_all(dri_);
    fs::create_directories(dri_);
    g_unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
    for (const char* name : nodes) node(name);
    EXPECT_STREQ(chosen(), expected) << nodes.size() << " nodes";
  }
}

TEST_F(Rasterization, NoDeviceFolderIsNoGpu) {
  fs::remove_all(dri_);
  EXPECT_FALSE(has_render_node(dri_.string()));
  EXPECT_STREQ(chosen(), "1");
}

TEST_F(Rasterization, WhatTheEnvironmentSaysStands) {
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0", TRUE);
  EXPECT_STREQ(chosen(), "0");
}

}  // namespace
}  // namespace weft::gtk
