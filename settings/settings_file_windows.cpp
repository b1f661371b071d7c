// How Windows finds the settings file: its file system matches names without regard to case
// itself, and only a file on a disk is opened (see settings_file.h).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <utility>

#include "common/windows_paths.h"
#include "settings/settings_file.h"

namespace velmora {

std::optional<SettingsFile> SettingsFile::open(std::string_view commandTail, OpenProblem* problem) {
  const auto cannot = [problem](OpenProblem why) {
    if (problem) *problem = why;
    return std::nullopt;
  };
  std::string name = lookedUpSettingsFileName(commandTail);
  if (name.empty() || name.find('\0') != std::string::npos) return cannot(OpenProblem::kNoName);
  // A device is never opened: opening the console, a serial port or a printer waits or has
  // effects. Nor is a folder, which only opens with a flag of its own.
  const WindowsPath path = windowsPath(name);
  if (path.device) return cannot(OpenProblem::kNotRegularFile);
  const DWORD attributes = GetFileAttributesW(path.wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return cannot(error == ERROR_ACCESS_DENIED ? OpenProblem::kRefused : OpenProblem::kNotFound);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return cannot(OpenProblem::kNotRegularFile);
  const HANDLE handle = CreateFileW(path.wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return cannot(error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
                      ? OpenProblem::kRefused
                      : OpenProblem::kNotFound);
  }
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return cannot(OpenProblem::kNotRegularFile);
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return cannot(OpenProblem::kNotFound);
  }
  std::string shown = name;
  return SettingsFile(descriptor, std::move(name), std::move(shown),
                      static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace velmora
