/*
 * The constructor creates the temporary file and opens a stream on it, the caller writes through
 * that stream, and `commit` closes and renames it. The committed_ flag tells the destructor
 * whether the temporary name must still be removed.
 */
#include "pictures/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace velmora {

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) fail("cannot create");
  temporary_ = name.data();
  // A temporary file is private; the finished one gets the permissions any new file would.
  const mode_t mask = umask(0);
  umask(mask);
  // With a umask of 022 this gives 0644.
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    // A constructor that throws gets no destructor call, so the cleanup happens here.
    std::remove(temporary_.c_str());
    fail("cannot create");
  }
}

AtomicFile::~AtomicFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!committed_) std::remove(temporary_.c_str());
}

void AtomicFile::commit() {
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  // Even a failed fclose ends the stream, so the destructor must not close it again.
  file_ = nullptr;
  if (!written || !closed) fail("cannot write");
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error) fail("cannot write", error.message().c_str());
  committed_ = true;
}

void AtomicFile::fail(const std::string& what, const char* reason) const {
  throw std::runtime_error(what + " " + path_ + ": " + (reason ? reason : std::strerror(errno)));
}

}  // namespace velmora
