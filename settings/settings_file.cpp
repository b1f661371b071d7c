/*
 * Trims the command tail into a file name and owns the descriptor of the opened file. Reads draw
 * on a byte budget fixed at construction, so bytes appended later are not delivered.
 */
#include "settings/settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace velmora {

std::string_view typedSettingsFileName(std::string_view commandTail) {
  const auto first = commandTail.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : commandTail.substr(first);
}

std::string lookedUpSettingsFileName(std::string_view commandTail) {
  const auto first = commandTail.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = commandTail.find_last_not_of(' ');
  // For "  my file.txt ", first is 2 and last is 12, so 11 characters are kept, the inner space
  // included.
  return std::string(commandTail.substr(first, last - first + 1));
}

SettingsFile::SettingsFile(int descriptor, std::string name, std::string path, std::uint64_t size)
    : descriptor_(descriptor),
      name_(std::move(name)),
      path_(std::move(path)),
      size_(size),
      left_(size) {}

SettingsFile::SettingsFile(SettingsFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      size_(other.size_),
      left_(other.left_) {}

SettingsFile::~SettingsFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t SettingsFile::read(char* buffer, std::size_t size) {
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
  if (size == 0) return 0;
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer, size);
    if (count >= 0) {
      left_ -= static_cast<std::uint64_t>(count);
      return static_cast<std::size_t>(count);
    }
    // A read interrupted by a signal is tried again; another error gives 0, like the end.
    if (errno != EINTR) return 0;
  }
}

}  // namespace velmora
