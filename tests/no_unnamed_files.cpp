// Preloaded into a program (LD_PRELOAD), this makes every folder one of a file system without
// unnamed files: opening with O_TMPFILE fails as it fails there, with EOPNOTSUPP. Everything else
// opens as usual.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

int openUnlessUnnamed(const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"))(path, flags, mode);
}

// The mode comes only with the flags that create a file.
mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openUnlessUnnamed(path, flags, mode);
}

// The same function under its large-file name, which 64-bit programs may call too.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
