#pragma once
// The framework's task runtime: a few worker threads for plugin commands, so a
// slow one (a registry or file write) never stalls the event loop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace weft {

class TaskPool {
 public:
  // Throws what starting a thread throws, with no worker left running.
  explicit TaskPool(unsigned threads);
  // Runs every task already submitted, then joins the workers.
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void work();
  void stop();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace weft
