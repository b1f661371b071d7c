#include <gtest/gtest.h>

#include <string>

#include "display/keystroke_buffer.h"

namespace velmora {
namespace {

TEST(KeystrokeBuffer, HoldsSixteenInArrivalOrderAndDropsTheRest) {
  KeystrokeBuffer buffer;
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(buffer.push(std::string(1, static_cast<char>('a' + i))));
  EXPECT_FALSE(buffer.push("q"));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer.take(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(buffer.take(), std::nullopt);
  EXPECT_TRUE(buffer.push("r"));  // room again once taken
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
