#include "settings/number_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/failure.h"
#include "common/numbers.h"

namespace velmora {
namespace {

constexpr std::size_t kExamined = 255;
constexpr std::size_t kSignificantDigits = 18;
// Exponents are held up to this bound: far beyond any double, so more digits change nothing.
constexpr long kExponentBound = 1'000'000;
constexpr std::uint64_t kLargest32Bits = 0xFFFF'FFFF;

bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isBlank(char c) { return isLeadingBlank(c) || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[noreturn]] void fail(ErrorCode code) { throw Failure(code, Site::kSettingsNumber); }

// Walks the examined characters of a number, passing over the blanks among them.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t start) : text_(text), next_(start), end_(start) {}

  // The next character that is not a blank, upper-cased; 0 after the last one.
  char peek() {
    while (next_ < text_.size() && isBlank(text_[next_])) ++next_;
    return next_ < text_.size() ? upper(text_[next_]) : '\0';
  }
  // Makes the character that `peek` gave part of the number.
  void take() { end_ = ++next_; }
  // Takes a "+" or "-" if one is next; true for "-".
  bool takeSign() {
    const char c = peek();
    if (c != '+' && c != '-') return false;
    take();
    return c == '-';
  }
  std::size_t end() const { return end_; }

 private:
  std::string_view text_;
  std::size_t next_;
  std::size_t end_;
};

struct Decimal {
  bool hasSign = false;
  bool negative = false;
  bool hasDigits = false;
  bool hasPoint = false;
  bool hasExponent = false;
  std::string significant;  // at most 18 digits, without leading zeros
  long scale = 0;           // the power of ten of the last significant digit
  long exponent = 0;        // the written exponent, held within +-kExponentBound

  bool isEmpty() const { return !hasSign && !hasDigits && !hasPoint && !hasExponent; }
};

void scanMantissa(Cursor& cursor, Decimal& d) {
  for (char c = cursor.peek(); isDigit(c) || (c == '.' && !d.hasPoint); c = cursor.peek()) {
    cursor.take();
    if (c == '.') {
      d.hasPoint = true;
      continue;
    }
    d.hasDigits = true;
    if (c == '0' && d.significant.empty()) {
      if (d.hasPoint) --d.scale;  // a leading zero is not significant, but it has its place
    } else if (d.significant.size() < kSignificantDigits) {
      d.significant += c;
      if (d.hasPoint) --d.scale;
    } else if (!d.hasPoint) {
      ++d.scale;  // a dropped digit before the point still moves the others up
    }
  }
}

void scanExponent(Cursor& cursor, Decimal& d) {
  const char letter = cursor.peek();
  if (letter != 'E' && letter != 'D') return;
  cursor.take();
  d.hasExponent = true;
  const bool negative = cursor.takeSign();
  for (char c = cursor.peek(); isDigit(c); c = cursor.peek()) {
    cursor.take();
    d.exponent = std::min(d.exponent * 10 + (c - '0'), kExponentBound);
  }
  if (negative) d.exponent = -d.exponent;
}

// The decimal rounded correctly to double; infinite when it is too large for one.
double decimalValue(const Decimal& d) {
  if (d.significant.empty()) return d.hasDigits && d.negative ? -0.0 : 0.0;
  const std::string text = d.significant + 'e' + std::to_string(d.scale + d.exponent);
  const double magnitude = std::strtod(text.c_str(), nullptr);
  return d.negative ? -magnitude : magnitude;
}

// The value of an integer suffix's number; "Type mismatch" when the integer cannot hold it.
double integerValue(const Decimal& d, double low, double high) {
  if (d.hasPoint || d.hasExponent) fail(ErrorCode::kTypeMismatch);
  const double value = decimalValue(d);
  if (!(value >= low && value <= high)) fail(ErrorCode::kTypeMismatch);
  return value + 0.0;  // an integer has no negative zero
}

NumberText readDecimal(Cursor& cursor) {
  Decimal d;
  d.hasSign = cursor.peek() == '+' || cursor.peek() == '-';
  d.negative = cursor.takeSign();
  scanMantissa(cursor, d);
  scanExponent(cursor, d);
  double value = 0;
  switch (cursor.peek()) {
    case '%':
      if (d.isEmpty()) fail(ErrorCode::kTypeMismatch);
      value = integerValue(d, INT16_MIN, INT16_MAX);
      cursor.take();
      break;
    case '&':
      if (d.hasSign && !d.hasDigits) fail(ErrorCode::kTypeMismatch);
      value = integerValue(d, INT32_MIN, INT32_MAX);
      cursor.take();
      break;
    case '#':
    case '!':
      cursor.take();
      [[fallthrough]];
    default:
      value = decimalValue(d);
  }
  return {store(value, Site::kSettingsNumber), cursor.end()};
}

int digitValue(char c, int base) {
  const int value = isDigit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : base);
  return value < base ? value : -1;
}

NumberText readPrefixed(Cursor& cursor) {
  cursor.take();  // the "&"
  int base = 8;
  if (cursor.peek() == 'H') {
    base = 16;
    cursor.take();
  } else if (cursor.peek() == 'O') {
    cursor.take();
  }
  const bool negative = cursor.takeSign();
  std::uint64_t digits = 0;
  for (int d = digitValue(cursor.peek(), base); d >= 0; d = digitValue(cursor.peek(), base)) {
    cursor.take();
    digits = digits * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (digits > kLargest32Bits) fail(ErrorCode::kOverflow);
  }
  auto bits = static_cast<std::uint32_t>(digits);
  if (negative) bits = 0u - bits;
  auto value = static_cast<std::int32_t>(bits);
  const char suffix = cursor.peek();
  if (suffix == '&') {
    cursor.take();
    return {static_cast<float>(value), cursor.end()};
  }
  if (value >= 0 && value <= UINT16_MAX) value = static_cast<std::int16_t>(value);
  if (suffix == '%' && (value < INT16_MIN || value > INT16_MAX)) fail(ErrorCode::kTypeMismatch);
  if (suffix == '%' || suffix == '#' || suffix == '!') cursor.take();
  return {static_cast<float>(value), cursor.end()};
}

// A table of the characters in `set`, for a quick test of any byte.
using CharacterSet = std::array<bool, 256>;
constexpr CharacterSet characterSet(std::string_view set) {
  CharacterSet in{};
  for (char c : set) in[static_cast<unsigned char>(c)] = true;
  return in;
}
constexpr bool contains(const CharacterSet& set, char c) {
  return set[static_cast<unsigned char>(c)];
}

// The characters that can start a number, and the blanks that may stand before one.
constexpr CharacterSet kMayStartNumber = characterSet("0123456789 \t\n\r+-.&%#!EeDd");
// The characters that, directly after digits, may continue the number or be blanks inside it.
constexpr CharacterSet kMayContinueNumber = characterSet("0123456789 \t\n\r.EeDd%&#!");

constexpr std::size_t kExactDigits = 15;
constexpr std::array<double, kExactDigits + 1> kPowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common values read without the general rules: a text that is no number at all (its first
// character can start none), and a plain decimal -- an optional sign, at most 15 digits with at
// most one ".", then the end or a character that cannot continue it. Such a decimal is m / 10^k
// with m < 10^15 and k <= 15, both exact doubles, so the one division rounds it correctly, to
// the very double that the general rules give.
bool readCommonNumber(std::string_view text, NumberText& number) {
  if (text.empty() || !contains(kMayStartNumber, text[0])) {
    number = {0.0f, 0};
    return true;
  }
  std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::size_t fraction = 0;
  bool point = false;
  for (; i < text.size() && count <= kExactDigits; ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      ++count;
      fraction += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0 || count > kExactDigits ||
      (i < text.size() && contains(kMayContinueNumber, text[i]))) {
    return false;
  }
  // Far below the single-precision limit: no Overflow, and rounding to float is all `store` does.
  double magnitude = static_cast<double>(digits);
  if (fraction > 0) magnitude /= kPowersOfTen[fraction];
  number = {static_cast<float>(text[0] == '-' ? -magnitude : magnitude), i};
  return true;
}

// The general rules, kept out of line so that the common numbers need no large stack frame.
[[gnu::noinline]] NumberText readAnyNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingBlank(text[start])) ++start;
  Cursor cursor(text.substr(0, start + std::min(kExamined, text.size() - start)), start);
  return start < text.size() && text[start] == '&' ? readPrefixed(cursor) : readDecimal(cursor);
}

}  // namespace

NumberText readNumberText(std::string_view text) {
  NumberText number;
  return readCommonNumber(text, number) ? number : readAnyNumber(text);
}

}  // namespace velmora
