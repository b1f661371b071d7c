// A file that appears under its name whole or not at all: it is written under a temporary name
// beside the target (NAME.XXXXXX) and renamed over the target by `commit`. Destroyed without a
// commit, or when the commit fails, it removes the temporary file. Failures throw
// std::runtime_error with a message naming the target.
#pragma once

#include <cstdio>
#include <string>

namespace velmora {

class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  std::FILE* get() { return file_; }
  const std::string& temporaryPath() const { return temporary_; }

  // Flushes and closes the file and renames it to the target.
  void commit();

  // Throws the failure `what` ("cannot write") for the target, with `reason`, or without one the
  // reason errno gives.
  [[noreturn]] void fail(const std::string& what, const char* reason = nullptr) const;

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace velmora
