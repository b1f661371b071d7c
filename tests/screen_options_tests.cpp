/*
 * Checks how variables from the environment become screen options, without touching the real
 * environment. A helper turns a map into the lookup function that screenOptionsFrom calls and
 * gathers the warnings in a string, so a case states its whole input. Good and unset values are
 * tested first, then a table of bad ones, where the fields must keep their defaults and a warning
 * must name the variable and its value. The last test calls paceSetting directly and compares the
 * warnings word for word.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "environment/screen_options.h"

namespace velmora {
namespace {

// A name that is not in the map is answered with nullptr, as getenv does for an unset variable,
// which keeps it apart from one set to the empty string. The pointers handed out belong to the
// map, so it must outlive the call.
ScreenOptions optionsFor(const std::map<std::string, std::string>& variables,
                         std::string* warnings = nullptr) {
  std::ostringstream out;
  const auto options = screenOptionsFrom(
      [&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
      },
      out);
  // A test that passes no string does not notice unexpected warnings.
  if (warnings != nullptr) *warnings = out.str();
  return options;
}

TEST(ScreenOptions, DefaultsToTheFullScreenAtTheChosenPace) {
  const ScreenOptions options = optionsFor({});
  EXPECT_FALSE(options.windowed);
  // 0 can only mean that no scale was given, since "0" as a value is refused below.
  EXPECT_EQ(options.scale, 0);
  EXPECT_EQ(options.framesPerSecond, 70);
  EXPECT_FALSE(options.hostWindow);
}

TEST(ScreenOptions, ReadsTheVariables) {
  const ScreenOptions options =
      optionsFor({{"VELMORA_WINDOWED", "1"}, {"VELMORA_SCALE", "4"}, {"VELMORA_FPS", "0"}});
  EXPECT_TRUE(options.windowed);
  EXPECT_EQ(options.scale, 4);
  // 0 is a rate of its own, neither the default 70 nor a request for one frame per refresh.
  EXPECT_EQ(options.framesPerSecond, 0);
  EXPECT_FALSE(options.framePerRefresh);
  const ScreenOptions perRefresh = optionsFor({{"VELMORA_FPS", "refresh"}});
  EXPECT_TRUE(perRefresh.framePerRefresh);
  EXPECT_EQ(perRefresh.framesPerSecond, 70);  // for a display that does not tell its refresh
  EXPECT_FALSE(optionsFor({{"VELMORA_WINDOWED", "0"}}).windowed);
  EXPECT_FALSE(optionsFor({{"VELMORA_WINDOWED", ""}}).windowed);
}

TEST(ScreenOptions, TheScreensaversWindowIsNamedInDecimalOrHex) {
  // The x of the prefix and the hex digits may be in either case. The last entry is the largest
  // number that 32 bits hold.
  const std::pair<const char*, std::uint32_t> ids[] = {
      {"4194305", 4194305},     {"0x400001", 0x400001},     {"0X1A00007", 0x1A00007},
      {"0x3e0000c", 0x3E0000C}, {"4294967295", 0xFFFFFFFF},
  };
  for (const auto& [text, id] : ids) {
    EXPECT_EQ(optionsFor({{"XSCREENSAVER_WINDOW", text}}).hostWindow, id) << text;
  }
  EXPECT_FALSE(optionsFor({{"XSCREENSAVER_WINDOW", ""}}).hostWindow);
}

TEST(ScreenOptions, BadValuesAreReportedAndTheDefaultKept) {
  // Many rows lie one step outside a rule: 1001 is one above the highest rate, and 4294967296 is
  // 2^32, which would become 0 if it were cut to 32 bits.
  const std::pair<const char*, const char*> bad[] = {
      {"VELMORA_WINDOWED", "yes"},
      {"VELMORA_WINDOWED", "2"},
      {"VELMORA_SCALE", "0"},
      {"VELMORA_SCALE", "17"},
      {"VELMORA_SCALE", "3x"},
      {"VELMORA_FPS", "-1"},
      {"VELMORA_FPS", "1001"},
      {"VELMORA_FPS", " 60"},
      {"VELMORA_FPS", "Refresh"},
      {"XSCREENSAVER_WINDOW", "0"},
      {"XSCREENSAVER_WINDOW", "0x"},
      {"XSCREENSAVER_WINDOW", "-5"},
      {"XSCREENSAVER_WINDOW", "12ab"},
      {"XSCREENSAVER_WINDOW", "4294967296"},
      {"XSCREENSAVER_WINDOW", "0x-1"},
      {"XSCREENSAVER_WINDOW", " 0x400001"},
      {"XSCREENSAVER_WINDOW", "x400001"},
  };
  for (const auto& [name, value] : bad) {
    std::string warnings;
    const ScreenOptions options = optionsFor({{name, value}}, &warnings);
    EXPECT_FALSE(options.windowed) << name << "=" << value;
    EXPECT_EQ(options.scale, 0) << name << "=" << value;
    EXPECT_EQ(options.framesPerSecond, 70) << name << "=" << value;
    EXPECT_FALSE(options.framePerRefresh) << name << "=" << value;
    EXPECT_FALSE(options.hostWindow) << name << "=" << value;
    EXPECT_NE(warnings.find(name), std::string::npos) << warnings;
    // The quotes make sure the whole value is reported; a bare "0" might be found inside another
    // number of the message.
    EXPECT_NE(warnings.find(std::string("'") + value + "'"), std::string::npos) << warnings;
  }
}

TEST(PaceSetting, TakesWholeNumbersFromZeroOrRefreshAndReportsAnyOtherValueUnderItsName) {
  struct Case {
    const char* text;
    int framesPerSecond;
    bool perRefresh;
  };
  // A null pointer and an empty string both count as not set and give no warning.
  const Case good[] = {{"30", 30, false},
                       {"0", 0, false},
                       {"1000", 1000, false},
                       {"refresh", kDefaultFramesPerSecond, true},
                       {nullptr, kDefaultFramesPerSecond, false},
                       {"", kDefaultFramesPerSecond, false}};
  for (const auto& [text, framesPerSecond, perRefresh] : good) {
    std::ostringstream warnings;
    const PaceSetting pace = paceSetting(text, "?fps=", warnings);
    // A std::string must not be built from a null pointer, so the unset case needs a text of its
    // own.
    const std::string shown = text ? text : "(not set)";
    EXPECT_EQ(pace.framesPerSecond, framesPerSecond) << shown;
    EXPECT_EQ(pace.perRefresh, perRefresh) << shown;
    EXPECT_EQ(warnings.str(), "") << shown;
  }
  // The same values under two names show that the name changes only the message. 99999999999 does
  // not fit a 32-bit int either.
  for (const char* setting : {"?fps=", "VELMORA_FPS"}) {
    for (const char* text :
         {"-5", "12x", " 3", "2.5", "1001", "99999999999", "fast", "Refresh", "refresh "}) {
      std::ostringstream warnings;
      const PaceSetting pace = paceSetting(text, setting, warnings);
      EXPECT_EQ(pace.framesPerSecond, kDefaultFramesPerSecond) << text;
      EXPECT_FALSE(pace.perRefresh) << text;
      EXPECT_EQ(warnings.str(), "velmora: " + std::string(setting) +
                                    " takes a whole number from 0 to 1000 or refresh, not '" +
                                    text + "'\n");
    }
  }
}

}  // namespace
}  // namespace velmora
