// The tools' last word on standard output: whatever they wrote there must have arrived.
//
//   return finishStandardOutput("velmora-settings", exitCode);
#pragma once

namespace velmora {

// The exit code a tool ends with when everything written to std::cout arrived; when a write
// failed (a full disk, a closed pipe), it says so on standard error as `program` and gives
// kCannotWriteOutput instead.
int finishStandardOutput(const char* program, int exitCode);

inline constexpr int kCannotWriteOutput = 2;

}  // namespace velmora
