#include "tools/standard_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace velmora {

int finishStandardOutput(const char* program, int exitCode) {
  if (std::cout.flush()) return exitCode;
  int error = errno;
  // A write that failed early in the run left errno long ago, but the bytes it could not place
  // are still buffered: written once more, they fail again, for the same reason.
  std::cout.clear();
  errno = 0;
  std::cout.flush();
  if (errno != 0) error = errno;
  std::cerr << program << ": cannot write standard output";
  if (error != 0) std::cerr << ": " << std::strerror(error);
  std::cerr << "\n";
  return kCannotWriteOutput;
}

}  // namespace velmora
