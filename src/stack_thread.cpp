/*
 * Runs one job on a POSIX thread with a chosen stack size and blocks until the job finishes.
 */
#include "stack_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace merovin_app_lib {
namespace {

void* run_body(void* body) {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "weft-context");  // the generated context's creation
#endif
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

}  // namespace

weft::Result<void> run_on_own_stack(std::size_t stack_size, std::function<void()> body) {
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes); error != 0) return weft::fail(std::strerror(error));
  // If the stack size fails, no thread is created, but the attributes are still destroyed.
  int error = pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread;
  // The thread receives the address of the local body, and the join below keeps body alive until
  // the thread returns.
  if (error == 0) error = pthread_create(&thread, &attributes, run_body, &body);
  pthread_attr_destroy(&attributes);
  if (error != 0) return weft::fail(std::strerror(error));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace merovin_app_lib
