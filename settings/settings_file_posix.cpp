// How a POSIX system finds the settings file: its names differ in case, so a name that is not
// there as typed is matched against each folder's entries (see settings_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/upper_case.h"
#include "settings/settings_file.h"

namespace velmora {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperCased(x) == upperCased(y);
         });
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The entry of `directory` ("" for the working directory) whose name matches `component` without
// regard to case, the first in byte order; empty when there is none.
std::string entryIgnoringCase(const std::string& directory, std::string_view component) {
  std::string best;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory.empty() ? "." : directory, error), end;
       !error && entry != end; entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (sameIgnoringCase(name, component) && (best.empty() || name < best)) best = std::move(name);
  }
  return best;
}

// The path that the name's components match one by one; empty when one of them matches nothing.
std::string resolveIgnoringCase(const std::string& name) {
  std::string path = name.starts_with('/') ? "/" : "";
  for (std::size_t start = path.size(); start <= name.size();) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string component = name.substr(start, slash - start);
    if (component.empty() || component == "." || component == ".." || exists(path + component)) {
      path += component;
    } else {
      const std::string entry = entryIgnoringCase(path, component);
      if (entry.empty()) return {};
      path += entry;
    }
    if (slash < name.size()) path += '/';
    start = slash + 1;
  }
  return path;
}

// The path under which the file named by the tail exists, or why there is none.
struct FoundFile {
  std::string name;  // looked up
  std::string path;
  OpenProblem problem = OpenProblem::kNotFound;  // only when `path` is empty
};

FoundFile findSettingsFile(std::string_view commandTail) {
  std::string name = lookedUpSettingsFileName(commandTail);
  if (name.empty() || name.find('\0') != std::string::npos) return {{}, {}, OpenProblem::kNoName};
  if (exists(name)) return {name, name};
  std::string path = resolveIgnoringCase(name);
  if (path.empty()) return {{}, {}, OpenProblem::kNotFound};
  return {std::move(name), std::move(path)};
}

OpenProblem problemOf(int error) {
  return error == EACCES || error == EPERM ? OpenProblem::kRefused : OpenProblem::kNotFound;
}

}  // namespace

std::optional<SettingsFile> SettingsFile::open(std::string_view commandTail, OpenProblem* problem) {
  const auto cannot = [problem](OpenProblem why) {
    if (problem) *problem = why;
    return std::nullopt;
  };
  FoundFile found = findSettingsFile(commandTail);
  if (found.path.empty()) return cannot(found.problem);
  // A device, FIFO or socket is never opened: opening some of them waits or has effects.
  struct stat status {};
  if (::stat(found.path.c_str(), &status) != 0) return cannot(problemOf(errno));
  if (!S_ISREG(status.st_mode)) return cannot(OpenProblem::kNotRegularFile);
  // Not blocking, in case the name has become something else in the meantime.
  const int descriptor = ::open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return cannot(problemOf(errno));
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return cannot(OpenProblem::kNotRegularFile);
  }
  return SettingsFile(descriptor, std::move(found.name), std::move(found.path),
                      static_cast<std::uint64_t>(status.st_size));
}

}  // namespace velmora
