/*
 * Checks the conversions from Real to 16-bit and 32-bit integers and to single precision, and the
 * text reported for a failure. A conversion takes a Site beside the value; when the result does
 * not fit, it throws a Failure, whose code and site failureReport turns into the message.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "common/failure.h"
#include "common/numbers.h"

namespace velmora {
namespace {

struct Rounding {
  Real value;
  int expected;
};

TEST(Numbers, IntegerConversionsRoundHalfToEven) {
  // Both widths share these rows, so the results must fit 16 bits. Ties go to the even neighbour:
  // 2.5 gives 2, but 3.5 gives 4.
  const Rounding cases[] = {{0.5L, 0},     {1.5L, 2},        {2.5L, 2},   {-2.5L, -2},
                            {-0.5L, 0},    {0.49999997L, 0}, {3.5L, 4},   {-1.5L, -2},
                            {255.5L, 256}, {1.0000001L, 1},  {-0.7L, -1}, {32767.4L, 32767}};
  for (const auto& c : cases) {
    EXPECT_EQ(toInt16(c.value, Site::kFrameStep), c.expected) << static_cast<double>(c.value);
    EXPECT_EQ(toInt32(c.value, Site::kFrameStep), c.expected) << static_cast<double>(c.value);
  }
}

TEST(Numbers, SixteenBitConversionOverflowsOutsideItsRange) {
  EXPECT_EQ(toInt16(-32768.5L, Site::kFrameStep), -32768);  // ties to the even -32768
  EXPECT_EQ(toInt16(32767.49L, Site::kFrameStep), 32767);
  // The range is judged after rounding: 32767.5 ties to the even 32768, and -32768.51 rounds to
  // -32769, both just outside.
  for (const Real outside : {32767.5L, 32768.0L, -32768.51L, -32769.0L, 1e10L}) {
    EXPECT_THROW(toInt16(outside, Site::kFrameStep), Failure) << static_cast<double>(outside);
  }
}

TEST(Numbers, ThirtyTwoBitConversionOverflowsOutsideItsRange) {
  EXPECT_EQ(toInt32(2147483647.49L, Site::kLine), 2147483647);
  // The minimum is written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(toInt32(-2147483648.5L, Site::kLine), -2147483647 - 1);
  try {
    toInt32(2147483647.5L, Site::kLine);
    FAIL() << "no overflow";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), ErrorCode::kOverflow);
    EXPECT_EQ(failure.site(), Site::kLine);
  }
}

TEST(Numbers, StoreRoundsToSingleAndOverflowsBeyondItsRange) {
  EXPECT_EQ(store(0.07L, Site::kFrameStep), 0.07f);
  // 1 + 2^-24 lies exactly between two singles and goes to the even one; a touch more rounds up.
  EXPECT_EQ(store(1.0L + std::ldexp(1.0L, -24), Site::kFrameStep), 1.0f);
  // The sum needs 61 significant bits. Rounding it to double first would lose 2^-60, leave an
  // exact tie and give 1.0.
  EXPECT_EQ(store(1.0L + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60), Site::kFrameStep),
            1.0f + FLT_EPSILON);
  // The excess is far below half a step between singles, so it rounds back to FLT_MAX instead of
  // overflowing.
  EXPECT_EQ(store(Real{FLT_MAX} * 1.0000000001L, Site::kFrameStep), FLT_MAX);
  EXPECT_THROW(store(Real{FLT_MAX} * 2, Site::kFrameStep), Failure);
  EXPECT_THROW(store(-1e39L, Site::kFrameStep), Failure);
}

TEST(FailureReport, NamesTheMessageModuleAndAddressByteForByte) {
  EXPECT_EQ(failureReport(Failure(ErrorCode::kOverflow, Site::kCircle)),
            "\r\nOverflow in line 0 of module VELMORA  at address 0003:0006\r\n");
  EXPECT_EQ(failureReport(Failure(ErrorCode::kTypeMismatch, Site::kSettingsNumber)),
            "\r\nType mismatch in line 0 of module VELMORA  at address 0001:0002\r\n");
  EXPECT_EQ(failureReport(Failure(ErrorCode::kSubscriptOutOfRange, Site::kLoadPalette)),
            "\r\nSubscript out of range in line 0 of module VELMORA  at address 0003:0003\r\n");
  EXPECT_EQ(errorMessage(ErrorCode::kIllegalFunctionCall), "Illegal function call");
  EXPECT_EQ(errorMessage(ErrorCode::kOutOfStringSpace), "Out of string space");
}

}  // namespace
}  // namespace velmora
