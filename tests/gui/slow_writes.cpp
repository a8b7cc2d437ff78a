// Loaded with LD_PRELOAD into the program under test: every write into a file
// inside the folder SLOW_WRITES_DIR waits SLOW_WRITES_MS milliseconds first
// (20 by default), so that a download there is still under way when the test
// acts. Writes anywhere else are left alone.
#include <dlfcn.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool into_slow_folder(int fd) {
  const char* dir = std::getenv("SLOW_WRITES_DIR");
  if (!dir || !*dir) return false;
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  const size_t len = std::strlen(dir);
  return std::strncmp(path, dir, len) == 0 && path[len] == '/';
}

void wait_if_slow(int fd) {
  if (!into_slow_folder(fd)) return;
  const char* ms = std::getenv("SLOW_WRITES_MS");
  usleep(static_cast<useconds_t>((ms ? std::atoi(ms) : 20) * 1000));
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  wait_if_slow(fd);
  return real(fd, buf, count);
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
  wait_if_slow(fd);
  return real(fd, iov, count);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  wait_if_slow(fd);
  return real(fd, buf, count, offset);
}
