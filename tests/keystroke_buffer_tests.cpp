#include <gtest/gtest.h>

#include <string>

#include "display/keystroke_buffer.h"

namespace velmora {
namespace {

using namespace std::string_literals;

// Keystroke i: one character or two (a zero byte and a scan code), alternately.
std::string keystroke(int i) {
  return i % 2 == 0 ? std::string(1, static_cast<char>('a' + i))
                    : "\0"s + static_cast<char>(59 + i);
}

TEST(KeystrokeBuffer, HoldsFifteenInArrivalOrderAndDropsTheRest) {
  KeystrokeBuffer buffer;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(buffer.push(keystroke(i))) << i;
  EXPECT_FALSE(buffer.push("\0\x44"s));  // F10, dropped
  EXPECT_FALSE(buffer.push("q"));
  EXPECT_EQ(buffer.take(), keystroke(0));
  EXPECT_TRUE(buffer.push("r"));  // room again once one is taken
  EXPECT_FALSE(buffer.push("s"));
  // The dropped ones left no trace: the waiting ones come out whole and in order, then "r".
  for (int i = 1; i < 15; ++i) EXPECT_EQ(buffer.take(), keystroke(i)) << i;
  EXPECT_EQ(buffer.take(), "r");
  EXPECT_EQ(buffer.take(), std::nullopt);
}

TEST(KeystrokeBuffer, CtrlBreakWaitsAsTheEmptyTextAndClearDiscardsAll) {
  KeystrokeBuffer buffer;
  buffer.push("");
  EXPECT_FALSE(buffer.empty());
  EXPECT_EQ(buffer.take(), std::string());
  EXPECT_TRUE(buffer.empty());
  buffer.push("x");
  buffer.push("y");
  buffer.clear();
  EXPECT_EQ(buffer.take(), std::nullopt);
}

}  // namespace
}  // namespace velmora
