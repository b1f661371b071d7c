// Programs run from the benchmarks, as processes of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::bench {

// Runs the program (arguments[0] is its path) with its standard output thrown away and waits for
// it; throws std::runtime_error unless it ends with exit code 0.
void runToEnd(std::vector<std::string> arguments);

// The program's peak resident memory in KiB, as /usr/bin/time reports it. (Measured through that
// small program because a child's peak counts the memory of the process it was started from.)
std::uint64_t peakMemoryKiB(const std::vector<std::string>& arguments);

}  // namespace velmora::bench
