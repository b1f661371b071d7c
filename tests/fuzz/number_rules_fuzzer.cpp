// Fuzz target: any value text through the number rules.
//
// Every text gives a finite single-precision value and the end of its number within the text, or
// "Overflow" or "Type mismatch". The outcome depends only on the first 255 characters from the
// first non-blank, not on the case of the letters, and not on anything after the number's end.
// A plain decimal (sign, digits, point, exponent, blanks among them) has the value of its first
// 18 significant digits rounded correctly to double, as strtod rounds, then to single.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/upper_case.h"
#include "settings/number_text.h"
#include "tests/fuzz/fuzz_input.h"

namespace velmora {
namespace {

using fuzz::require;

constexpr std::size_t kExamined = 255;
constexpr double kBeyondSingle = 0x1.ffffffp127;  // 2^128 - 2^103: rounds to infinity

struct Outcome {
  std::optional<ErrorCode> failure;
  std::uint32_t bits = 0;
  std::size_t end = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome outcomeOf(std::string_view text) {
  try {
    const NumberText number = readNumberText(text);
    return {std::nullopt, std::bit_cast<std::uint32_t>(number.value), number.end};
  } catch (const Failure& failure) {
    require(failure.site() == Site::kSettingsNumber, "a number failed at another site");
    require(failure.code() == ErrorCode::kOverflow || failure.code() == ErrorCode::kTypeMismatch,
            "a number failed with an error of something else");
    return {failure.code()};
  }
}

Outcome valueOutcome(float value) { return {std::nullopt, std::bit_cast<std::uint32_t>(value)}; }

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isBlank(char c) { return isLeadingBlank(c) || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t firstNonBlank(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingBlank(text[start])) ++start;
  return start;
}

// The examined characters of a text that is nothing but a decimal number, without its blanks and
// with the digits after the 18th significant one written as zeros, in strtod's notation; nothing
// for any other text.
std::optional<std::string> plainDecimal(std::string_view text) {
  const std::size_t start = firstNonBlank(text);
  std::string number;
  for (char c : upperCased(text.substr(start, kExamined))) {
    if (!isBlank(c)) number += c;
  }
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  int significant = 0;
  bool point = false;
  for (; i < number.size() && (isDigit(number[i]) || (number[i] == '.' && !point)); ++i) {
    if (number[i] == '.') {
      point = true;
    } else if (significant > 0 || number[i] != '0') {
      if (++significant > 18) number[i] = '0';
    }
  }
  if (i < number.size() && (number[i] == 'E' || number[i] == 'D')) {
    number[i++] = 'E';
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    while (i < number.size() && isDigit(number[i])) ++i;
  }
  if (i != number.size()) return std::nullopt;
  return number;
}

// What strtod makes of a plain decimal, rounded on to single precision.
Outcome strtodOutcome(const std::string& number) {
  const double value = std::strtod(number.c_str(), nullptr);
  if (!(std::fabs(value) < kBeyondSingle)) return {ErrorCode::kOverflow};
  return valueOutcome(static_cast<float>(value));
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome outcome = outcomeOf(text);
  if (!outcome.failure) {
    require(std::isfinite(std::bit_cast<float>(outcome.bits)), "a number is not finite");
    require(outcome.end <= size, "a number ends beyond its text");
    require(outcomeOf(text.substr(0, outcome.end)) == outcome,
            "the text after a number changed it");
  }
  const std::size_t window = firstNonBlank(text) + kExamined;
  if (size > window) {
    require(outcomeOf(text.substr(0, window)) == outcome,
            "a character beyond the 255 examined changed a number");
  }
  require(outcomeOf(upperCased(text)) == outcome, "the case of a letter changed a number");
  if (const auto number = plainDecimal(text)) {
    Outcome expected = strtodOutcome(*number);
    expected.end = outcome.end;
    require(outcome == expected, "a decimal number differs from its correctly rounded value");
  }
  return 0;
}
