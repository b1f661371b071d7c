/*
 * Copies the words after argv[0]; argc must be at least 1.
 */
#include "system/command_line.h"

namespace velmora {

std::vector<std::string> commandArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace velmora
