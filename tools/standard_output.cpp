#include "tools/standard_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace velmora {

int finishStandardOutput(const char* program, int exitCode) {
  if (std::cout.flush()) return exitCode;
  // The reason of the write that failed, which may have come before this flush.
  std::cerr << program << ": cannot write standard output";
  if (errno != 0) std::cerr << ": " << std::strerror(errno);
  std::cerr << "\n";
  return kCannotWriteOutput;
}

}  // namespace velmora
