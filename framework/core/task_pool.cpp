/*
 * Runs submitted tasks on a fixed set of threads that share one mutex-guarded queue. submit
 * appends and wakes one worker; each worker takes tasks in order until stopping is set and the
 * queue is empty, so stop lets the queue drain before joining every worker.
 */
#include "task_pool.hpp"

namespace weft {

TaskPool::TaskPool(unsigned threads) {
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
  } catch (...) {
    stop();  // the workers already started must not outlive a failed construction
    throw;
  }
}

TaskPool::~TaskPool() { stop(); }

void TaskPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TaskPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::work() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // The wait returned with an empty queue only because stopping is set, so this worker ends.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace weft
