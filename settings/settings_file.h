// The settings file that the command tail names: found, and opened for reading only.
//
//   if (auto file = SettingsFile::open(commandTail)) { ... file->read(buffer, size) ... }
//
// The name is the command tail without its leading spaces (code 32 only; a tab stays). The
// program was once handed the name upper-cased, on a system whose file names ignore case; here,
// names do not, so the file is looked up as follows. Trailing blanks
// are ignored. The name as the user spelled it is tried first; when nothing exists under it, each
// path component is matched against its directory's entries without regard to the case of a-z,
// preferring an entry spelled exactly so, then the first in byte order.
//
// Only a regular file is opened. A missing name, an empty one, a directory, a device, a FIFO or a
// socket all count as a file that cannot be opened; none of them is ever waited on.
//
// On Windows (settings_file_windows.cpp) the file system itself ignores case, and the name is
// UTF-8; a device's name (CON, NUL, AUX...), a folder, or anything but a file on a disk cannot be
// opened, and a name longer than MAX_PATH is opened like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The name as it was typed: the tail without leading spaces.
std::string_view typedSettingsFileName(std::string_view commandTail);
// The name looked up: the tail without the spaces around it.
std::string lookedUpSettingsFileName(std::string_view commandTail);

// Why a settings file could not be opened.
enum class OpenProblem { kNoName, kNotFound, kNotRegularFile, kRefused };

class SettingsFile {
 public:
  // The file named by the tail, opened read-only; nothing when it cannot be opened, and then
  // `problem` (if given) says why.
  static std::optional<SettingsFile> open(std::string_view commandTail,
                                          OpenProblem* problem = nullptr);

  SettingsFile(SettingsFile&& other) noexcept;
  SettingsFile& operator=(SettingsFile&&) = delete;
  ~SettingsFile();

  // Reads up to `size` bytes; 0 at the end of the file (a read error ends it too). The file ends
  // where it ended when it was opened: one that goes on growing is not read for ever.
  std::size_t read(char* buffer, std::size_t size);

  const std::string& path() const { return path_; }
  // The name looked up: the tail without the spaces around it. The path differs from it only
  // where no file has the name as typed and one was found that differs from it in case.
  const std::string& name() const { return name_; }
  std::uint64_t size() const { return size_; }  // when it was opened

 private:
  SettingsFile(int descriptor, std::string name, std::string path, std::uint64_t size);

  int descriptor_;
  std::string name_;
  std::string path_;
  std::uint64_t size_;
  std::uint64_t left_;  // of `size_`, not read yet
};

}  // namespace velmora
