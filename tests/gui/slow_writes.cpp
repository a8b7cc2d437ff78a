// Loaded with LD_PRELOAD into the program under test and its web view's
// helpers: every write into a file inside the folder SLOW_WRITES_DIR waits
// 20 ms first, so that a download there is still under way when the test
// acts (the web view writes a blob's parts one write each). Writes anywhere
// else are left alone.
#include <dlfcn.h>
#include <limits.h>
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

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  static auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  if (into_slow_folder(fd)) usleep(20 * 1000);
  return real(fd, buf, count);
}
