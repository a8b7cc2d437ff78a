// The end of an application: once its run has returned, nothing the backend
// still holds or is still asked (a plugin reply queued at shutdown, a user's
// clicks, a late close) may reach the application, which is gone. Under the
// sanitizers a stale pointer here is a use after free.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "harness.hpp"

namespace weft::test {
namespace {

// "slow.wait" holds its worker until released.
class SlowPlugin : public Plugin {
 public:
  std::string name() const override { return "slow"; }
  Result<void> setup(const PackageInfo&) override { return {}; }
  Result<Json> invoke(std::string_view, const Json&) override {
    std::unique_lock lock(mutex_);
    started_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    return Json("late");
  }
  // Lets the command finish a little after it started: once its run has ended.
  void release_soon() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
    changed_.wait_for(lock, std::chrono::milliseconds(50));
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false, released_ = false;
};

TEST(Teardown, NothingReachesTheApplicationOnceItsRunHasReturned) {
  Harness h;
  auto owned = std::make_unique<SlowPlugin>();
  SlowPlugin* slow = owned.get();
  h.builder.plugin(std::move(owned));
  h.context.allowed_commands["slow.wait"].push_back(Grant{{"main"}, {}});
  std::thread releaser([slow] { slow->release_soon(); });
  auto code = h.run([](HeadlessBackend& b) { b.send_from_page("main", "slow.wait"); });
  releaser.join();
  ASSERT_TRUE(code) << code.error();
  ASSERT_EQ(code.value(), HeadlessBackend::kStillRunning);

  // The loop goes on without the application: its queued reply is carried
  // out, and every way in ends at the backend.
  HeadlessBackend& b = h.backend;
  b.pump();
  b.request_close("main");
  b.choose_menu_item("main", "open");
  b.resize("main", 900, 600);
  b.reload("main");
  b.drop_files("main", {"/tmp/a"});
  EXPECT_FALSE(b.invoke_from_page("main", "app.name"));
  EXPECT_EQ(b.request_asset("main", "/").status, 500);
  EXPECT_NE(b.window("main"), nullptr);  // nobody was there to close it
  EXPECT_TRUE(b.every_call_answered_once());
}

}  // namespace
}  // namespace weft::test
