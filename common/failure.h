// Failures: the run-time errors that end the program with a report.
//
// Every failure travels as one exception type, `Failure`, carrying the error number and the place
// that raised it. Only the program driver catches it; it writes the report (see `failureReport`)
// and ends the program. Nothing else in the program handles errors.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

enum class ErrorCode : std::uint8_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
};

// The message the report shows for an error, e.g. "Overflow".
std::string_view errorMessage(ErrorCode code);

// The place that raised a failure, shown in the report as "SSSS:OOOO". The segment names the
// subsystem (1 the settings reader, 2 the animation, 3 the display services) and the offset the
// operation within it; the display operations are numbered as their interface lists them.
enum class Site : std::uint32_t {
  kSettingsLine = 0x0001'0001,    // reading a line of the settings file
  kSettingsNumber = 0x0001'0002,  // converting a value text to a number
  kFrameStep = 0x0002'0001,       // the figure's frame step
  kBackground = 0x0002'0002,      // drawing the background lines
  kColourTable = 0x0002'0003,     // building the colour table
  kRotation = 0x0002'0004,        // the palette rotation step
  kEnterMode = 0x0003'0001,
  kLoadPalette = 0x0003'0003,
  kPoint = 0x0003'0004,
  kLine = 0x0003'0005,
  kCircle = 0x0003'0006,
};

class Failure : public std::runtime_error {
 public:
  Failure(ErrorCode code, Site site);

  ErrorCode code() const { return code_; }
  Site site() const { return site_; }

 private:
  ErrorCode code_;
  Site site_;
};

// The bytes of the report for a failure, from its leading line break to its closing one:
// "\r\n<message> in line 0 of module VELMORA  at address SSSS:OOOO\r\n".
std::string failureReport(const Failure& failure);

}  // namespace velmora
