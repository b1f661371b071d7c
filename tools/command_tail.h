// The command tail that the program is started with: the words after its name.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The words joined with single blanks, as a command line's tail.
std::string joinCommandTail(const std::vector<std::string>& words);

}  // namespace velmora
