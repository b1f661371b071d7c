// File names on Windows: the program's names are UTF-8, the system's are UTF-16. A path is made
// whole (GetFullPathNameW) and prefixed with \\?\, so that one longer than MAX_PATH (260) still
// opens; a device's name (CON, NUL, AUX, COM1..., in any folder and with any extension) is told
// apart before anything opens it, since opening some of them waits.
//
//   const WindowsPath path = windowsPath("examples\\fast.txt");
//   if (!path.device) CreateFileW(path.wide.c_str(), ...);
#pragma once

#include <string>
#include <string_view>

namespace velmora {

struct WindowsPath {
  std::wstring wide;    // the whole path, \\?\-prefixed; as given when it could not be made whole
  bool device = false;  // a device's name (\\.\NAME)
};

WindowsPath windowsPath(std::string_view utf8);

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// errno's value for the last Windows error (ENOENT, EACCES, EISDIR..., EIO for the others).
int errnoOfLastError();

}  // namespace velmora
