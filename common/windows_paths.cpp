/*
 * Converts text between UTF-8 and UTF-16, turns a file name into a full prefixed path, and maps
 * the last Windows error to an errno value.
 */
#include "common/windows_paths.h"

#include <windows.h>

#include <cerrno>

namespace velmora {

std::wstring wideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call, without a buffer, only measures. The length is passed explicitly, so no
  // terminator is counted.
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                                nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                      nullptr, nullptr);
  return utf8;
}

WindowsPath windowsPath(std::string_view utf8) {
  const std::wstring given = wideText(utf8);
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {given, false};
  std::wstring whole(size, L'\0');
  // The size asked for above includes the terminating null, while this call returns the length
  // without it, so the resize drops it: for C:\a, 5 and then 4.
  whole.resize(GetFullPathNameW(given.c_str(), size, whole.data(), nullptr));
  // The longer prefixes are tested first, since they also begin with two backslashes. A share
  // \\server\dir becomes \\?\UNC\server\dir.
  if (whole.starts_with(L"\\\\.\\")) return {whole, true};
  if (whole.starts_with(L"\\\\?\\")) return {whole, false};
  if (whole.starts_with(L"\\\\")) return {L"\\\\?\\UNC\\" + whole.substr(2), false};
  return {L"\\\\?\\" + whole, false};
}

// Call it straight after the failed call, before another Windows call can replace the thread's
// last error.
int errnoOfLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DIRECTORY:
      return EISDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

}  // namespace velmora
