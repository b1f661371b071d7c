#include "settings/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "common/failure.h"
#include "common/numbers.h"
#include "common/upper_case.h"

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

[[noreturn]] void fail(ErrorCode code) { throw Failure(code, Site::kSettingsNumber); }

// Walks the examined characters of a number, passing over the blanks among them.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t start) : text_(text), next_(start), end_(start) {
    findNext();
  }

  // The next character that is not a blank, upper-cased; 0 after the last one.
  char peek() const { return peeked_; }
  // Makes the character that `peek` gives part of the number.
  void take() {
    end_ = ++next_;
    findNext();
  }
  // Takes a "+" or "-" if one is next; true for "-".
  bool takeSign() {
    const char c = peek();
    if (c != '+' && c != '-') return false;
    take();
    return c == '-';
  }
  std::size_t end() const { return end_; }

 private:
  void findNext() {
    while (next_ < text_.size() && isBlank(text_[next_])) ++next_;
    peeked_ = next_ < text_.size() ? upperCased(text_[next_]) : '\0';
  }

  std::string_view text_;
  std::size_t next_;
  std::size_t end_;
  char peeked_ = '\0';
};

struct Decimal {
  bool hasSign = false;
  bool negative = false;
  bool hasDigits = false;
  bool hasPoint = false;
  bool hasExponent = false;
  std::uint64_t significand = 0;  // the significant digits, without leading zeros, as an integer
  std::size_t digits = 0;         // how many of them there are
  long scale = 0;                 // the power of ten of the last significant digit
  long exponent = 0;              // the written exponent, held within +-kExponentBound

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
    if (c == '0' && d.digits == 0) {
      if (d.hasPoint) --d.scale;  // a leading zero is not significant, but it has its place
    } else if (d.digits < kSignificantDigits) {
      d.significand = d.significand * 10 + static_cast<unsigned>(c - '0');
      ++d.digits;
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

// The decimal rounded correctly to double; infinite when it is too large for one. The digits are
// written out as an integer times a power of ten, e.g. "12345678901234567e-30", for strtod to
// round.
double decimalValue(const Decimal& d) {
  if (d.digits == 0) return d.hasDigits && d.negative ? -0.0 : 0.0;
  std::array<char, kSignificantDigits + 16> text{};
  char* end = std::to_chars(text.data(), text.data() + text.size() - 1, d.significand).ptr;
  *end++ = 'e';
  std::to_chars(end, text.data() + text.size() - 1, d.scale + d.exponent);
  const double magnitude = std::strtod(text.data(), nullptr);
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

}  // namespace

NumberText readNumberText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingBlank(text[start])) ++start;
  Cursor cursor(text.substr(0, start + std::min(kExamined, text.size() - start)), start);
  return start < text.size() && text[start] == '&' ? readPrefixed(cursor) : readDecimal(cursor);
}

}  // namespace velmora
