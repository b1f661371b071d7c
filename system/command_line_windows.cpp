/*
 * Splits the process's command line into UTF-8 words, ignoring main's.
 */
#include <windows.h>

#include "system/command_line.h"
// after windows.h
#include <shellapi.h>

#include "common/windows_paths.h"

namespace velmora {

std::vector<std::string> commandArguments(int, char**) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8Text(words[i]));
  // One block holds the pointers and their text, so it is freed after copying.
  LocalFree(words);
  return arguments;
}

}  // namespace velmora
