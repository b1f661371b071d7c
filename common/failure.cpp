/*
 * Maps error codes to message texts and builds the report from a failure's code and site.
 */
#include "common/failure.h"

#include <cstdio>

namespace velmora {

std::string_view errorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::kIllegalFunctionCall:
      return "Illegal function call";
    case ErrorCode::kOverflow:
      return "Overflow";
    case ErrorCode::kSubscriptOutOfRange:
      return "Subscript out of range";
    case ErrorCode::kTypeMismatch:
      return "Type mismatch";
    case ErrorCode::kOutOfStringSpace:
      return "Out of string space";
  }
  // Reached only by a value that is none of the enumerators.
  return "Unprintable error";
}

Failure::Failure(ErrorCode code, Site site)
    : std::runtime_error(std::string(errorMessage(code))), code_(code), site_(site) {}

std::string failureReport(const Failure& failure) {
  const auto site = static_cast<std::uint32_t>(failure.site());
  // Two groups of four digits, the colon and the terminating zero fill exactly 10 bytes.
  char address[10];
  // The high half is the segment: kLine, 0x00030005, prints as 0003:0005.
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(site >> 16),
                static_cast<unsigned>(site & 0xFFFF));
  std::string report = "\r\n";
  report += errorMessage(failure.code());
  report += " in line 0 of module VELMORA  at address ";
  report += address;
  report += "\r\n";
  return report;
}

}  // namespace velmora
