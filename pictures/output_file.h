// Where a picture file goes, opened before anything is written to it so that a path that cannot
// be written is known at once.
//
//   OutputFile file(path);            // throws when the path cannot be written
//   std::fwrite(..., file.get());
//   file.commit();                    // the file is complete: it appears under its name
//
// A regular file, or a name that is no file yet, is replaced atomically: the new file appears
// under the name whole or not at all, with the mode (and, where allowed, the owner) the old one
// had. It is written as an unnamed file in the target's folder and linked into place by `commit`,
// so that a run killed by any signal leaves nothing behind; where the file system has no unnamed
// files, under a temporary name beside the target (see `temporaryPath`). A symbolic link is
// followed and its target replaced so; the link stays. Anything else -- a device, a FIFO, "-" or
// /dev/stdout for standard output -- is written directly, in order: nothing is ever renamed over
// a file that is not a regular file.
//
// A regular file is replaced only where its user may write it (as the shell's `>` would); the
// folder alone does not decide.
//
// On Windows (output_file_windows.cpp) the file is written under a temporary name beside the
// target that the system removes when it is closed -- however the run ends -- until `commit`
// renames it over the target in one step; `temporaryPath` is then always "". A device (NUL, CON)
// or standard output is written directly.
//
// Destroyed without a commit, or when the commit fails, it leaves the target as it was (what was
// written directly stays written). Failures throw std::runtime_error with a message naming the
// path.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace velmora {

// What an output's path writes to, known before it is opened: the file there (links followed), or
// the folder and the name under which a new one will appear. Two paths of the same file have the
// same target.
struct OutputTarget {
  std::uint64_t device = 0;  // of the file, or of the folder where it is yet to be made
  std::uint64_t inode = 0;
  std::string name;      // "" for a file that exists
  mode_t type = 0;       // the file's type (S_IFREG, S_IFIFO, S_IFCHR...); 0 for none yet
  bool inPlace = false;  // written directly, never replaced: see OutputFile

  bool sameFile(const OutputTarget& other) const {
    return device == other.device && inode == other.inode && name == other.name;
  }
};

// The target of `path` ("-" for standard output); nothing where it cannot be told, as when its
// folder is missing: opening it then says why.
std::optional<OutputTarget> outputTarget(const std::string& path);

class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  std::FILE* get() { return file_; }
  // The temporary name of a file written under one, or "".
  const std::string& temporaryPath() const { return temporary_; }

  // Flushes and closes the file and, unless it was written directly, puts it in place.
  void commit();

  // Throws the failure `what` ("cannot write") for the path, with `reason`, or without one the
  // reason errno gives.
  [[noreturn]] void fail(const std::string& what, const char* reason = nullptr) const;

 private:
  enum class Way { kDirect, kUnnamed, kNamed };

  void openDirect(int fd);
  void requireWritable() const;
  // `old`: the file replaced, or null when there is none.
  void openReplacement(const struct stat* old);
  bool linkIntoPlace();

  std::string path_;    // as given, for messages
  std::string target_;  // what is replaced: the path, or the file its links point at
  std::string temporary_;
  Way way_ = Way::kDirect;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace velmora
