// The words after the program's name, as the program was started with them, in UTF-8: on Windows
// from the system's own UTF-16 command line (command_line_windows.cpp), since main's are in the
// ANSI code page and lose what it cannot spell.
//
//   int main(int argc, char** argv) { const auto words = commandArguments(argc, argv); ... }
#pragma once

#include <string>
#include <vector>

namespace velmora {

std::vector<std::string> commandArguments(int argc, char** argv);

}  // namespace velmora
