// The value text of a settings line as a number: forms, precision, thresholds and suffixes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "common/failure.h"
#include "settings/number_text.h"

namespace velmora {
namespace {

struct Reading {
  std::string text;
  float value;
};

void expectValues(std::initializer_list<Reading> cases) {
  for (const Reading& c : cases) {
    try {
      const float value = readNumberText(c.text).value;
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << '"' << c.text << '"';
    } catch (const Failure& failure) {
      ADD_FAILURE() << '"' << c.text << "\" failed with " << failure.what();
    }
  }
}

struct Failing {
  std::string text;
  ErrorCode code;
};

void expectFailures(std::initializer_list<Failing> cases) {
  for (const Failing& c : cases) {
    try {
      const float value = readNumberText(c.text).value;
      ADD_FAILURE() << '"' << c.text << "\" gave " << value << ", not " << errorMessage(c.code);
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), c.code) << '"' << c.text << "\" failed with " << failure.what();
      EXPECT_EQ(failure.site(), Site::kSettingsNumber);
    }
  }
}

TEST(NumberText, DecimalFormsSignsAndBlanks) {
  expectValues({
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {" \t\n-5", -5},      // leading spaces, tabs and line feeds are skipped
      {"1 000", 1000},      // blanks inside the number are ignored
      {"- 1 .\t5", -1.5f},  // ... wherever they stand
      {"1\r2\n3", 123},     // carriage returns and line feeds inside too
      {"\r5", 5},           // a carriage return first is not skipped, but is ignored inside
      {"0.07", 0.07f},
      {".5", 0.5f},
      {"5.", 5},
      {"007", 7},
      {"12abc", 12},  // the number ends at the first character that does not fit
      {"1.2.3", 1.2f},
      {"1E5E5", 1e5f},
      {"5=6", 5},
      {"+-5", 0},
      {"-0", -0.0f},
      {"-0.000", -0.0f},
  });
}

TEST(NumberText, TextWithoutDigitsIsZero) {
  expectValues({{"", 0},
                {"YES", 0},
                {"-", 0},
                {"+", 0},
                {".", 0},
                {"-.", 0},
                {"E5", 0},
                {"=5", 0},
                {"   ", 0},
                {"#", 0},
                {"!", 0}});
}

TEST(NumberText, ExponentsWithEOrDInEitherCase) {
  expectValues({
      {"2.5E3", 2500},
      {"2.5D3", 2500},
      {"2.5e3", 2500},
      {"2.5d-1", 0.25f},
      {"25E+1", 250},
      {"1 E 2", 100},
      {"1E", 1},  // a letter without digits is exponent 0
      {"1E+", 1},
      {"1D-", 1},
      {"1EX", 1},
      {"1E2.5", 100},
      {"1E-50", 0},           // far below single precision: 0, no failure
      {"1.4E-45", 1.4e-45f},  // the smallest single
      {"0E99999999999999999999999", 0},
      {"1E-99999999999999999999999", 0},
      {"1E" + std::string(200, '0') + "5", 1e5f},  // exponent digits never overflow
      {"123456E-3", 123.456f},
  });
}

TEST(NumberText, OnlyTheFirstEighteenSignificantDigitsCount) {
  expectValues({
      // 16777219 lies between two singles and goes to the even 16777220. Its double neighbour
      // below rounds to 16777218. Eighteen digits reach the midpoint; a nineteenth is dropped.
      {"16777218.9999999982", 16777220},
      {"16777218.99999999819", 16777218},
      {"16777218.9999999981", 16777218},
      {"00000016777218.99999999819", 16777218},  // leading zeros are not significant
      {"0.0000000016777218999999998199", 1.6777218e-9f},
      // Dropped digits before the point still count for the size.
      {"1234567890123456789012345", 1.2345679e24f},
      {"1" + std::string(30, '0'), 1e30f},
  });
}

TEST(NumberText, OverflowBeyondDoubleOrSinglePrecision) {
  // 2^128 - 2^103 lies between the largest single and 2^128 and rounds to infinity; as a double,
  // every decimal from (2^128 - 2^103) - 2^74 on reaches it.
  expectValues({{"3.40282356779733642E38", FLT_MAX},
                {"-3.40282356779733642E38", -FLT_MAX},
                {"3.4028234663852886E38", FLT_MAX}});
  expectFailures({
      {"3.40282356779733643E38", ErrorCode::kOverflow},
      {"-3.40282356779733643E38", ErrorCode::kOverflow},
      {"1E39", ErrorCode::kOverflow},
      {"1.79769313486231580E308", ErrorCode::kOverflow},  // still a double, but no single
      {"1.79769313486231581E308", ErrorCode::kOverflow},  // beyond double precision
      {"1D400", ErrorCode::kOverflow},
      {"1E99999999999999999999999", ErrorCode::kOverflow},
      {std::string(60, '9'), ErrorCode::kOverflow},
  });
}

TEST(NumberText, PrefixForms) {
  expectValues({
      {"&H10", 16},
      {"&h1f", 31},
      {"&H 1 F", 31},
      {"  &HFF", 255},
      {"&HFFFF", -1},  // 0...65535 reads as a 16-bit value
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&HFFFF&", 65535},  // ... unless "&" follows
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0f},
      {"&H000000000001", 1},
      {"&H-10", -16},
      {"&H+10", 16},
      {"&H-FFFF", -65535},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&O177777", -1},
      {"&O37777777777", -1},
      {"&O-7", -7},
      {"&H", 0},
      {"&", 0},
      {"&8", 0},
      {"&O8", 0},
      {"&HG", 0},
      {"&H1G", 1},
      {"&H10%", 16},
      {"&HFFFF%", -1},
      {"&H10#", 16},
  });
  expectFailures({
      {"&H100000000", ErrorCode::kOverflow},  // more than 32 bits
      {"&O40000000000", ErrorCode::kOverflow},
      {"&H100000000&", ErrorCode::kOverflow},
      {"&H10000%", ErrorCode::kTypeMismatch},
  });
}

TEST(NumberText, IntegerSuffixes) {
  expectValues({
      {"5%", 5},
      {"5 %", 5},
      {"32767%", 32767},
      {"-32768%", -32768},
      {"-0%", 0},  // an integer has no negative zero
      {"-%", 0},
      {"5&", 5},
      {"2147483647&", 2147483648.0f},
      {"-2147483648&", -2147483648.0f},
      {"-0&", 0},
      {"5#", 5},
      {"1.5#", 1.5f},
      {"1E3!", 1000},
      {"5%%", 5},
      {"5&H10", 5},
  });
  expectFailures({
      {"%", ErrorCode::kTypeMismatch},
      {"  %", ErrorCode::kTypeMismatch},
      {"32768%", ErrorCode::kTypeMismatch},
      {"-32769%", ErrorCode::kTypeMismatch},
      {"5.%", ErrorCode::kTypeMismatch},
      {"5.0%", ErrorCode::kTypeMismatch},
      {".%", ErrorCode::kTypeMismatch},
      {"5E0%", ErrorCode::kTypeMismatch},
      {"5E%", ErrorCode::kTypeMismatch},
      {"1E400%", ErrorCode::kTypeMismatch},  // the suffix is refused before the value is formed
      {"2147483648&", ErrorCode::kTypeMismatch},
      {"-2147483649&", ErrorCode::kTypeMismatch},
      {"5.5&", ErrorCode::kTypeMismatch},
      {"1E3&", ErrorCode::kTypeMismatch},
      {"-&", ErrorCode::kTypeMismatch},
      {"+&", ErrorCode::kTypeMismatch},
      {"- &H10", ErrorCode::kTypeMismatch},
  });
}

TEST(NumberText, AtMost255CharactersFromTheFirstNonBlankAreExamined) {
  const std::string blanks(252, ' ');
  expectValues({
      {"5" + blanks + "E3", 5000},        // E and 3 are the 254th and 255th characters
      {"5" + blanks + " E3", 5},          // the 3 is the 256th
      {"\t\t\n5" + blanks + "E3", 5000},  // leading blanks do not count
      {"5" + blanks + "  %", 5},          // a suffix beyond the limit is not seen
      {std::string(254, '0') + "12", 1},  // the 2 is the 256th
  });
}

TEST(NumberText, EndsAfterTheNumbersLastCharacter) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"12abc", 2}, {"  5 %x", 5}, {"YES", 0}, {"1 000 ", 5}, {"&HFFFF&Z", 7}, {"  ", 2}, {"-", 1},
  };
  for (const auto& [text, end] : cases) EXPECT_EQ(readNumberText(text).end, end) << text;
}

}  // namespace
}  // namespace velmora
