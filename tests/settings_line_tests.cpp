// What single lines of a settings file do to the record: keys, aliases, value words, and the
// traps of blanks and words where numbers belong.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "advice/record_listing.h"
#include "common/failure.h"
#include "record_helpers.h"
#include "settings/settings_line.h"

namespace velmora {
namespace {

// The lines go in order into one record that starts from the defaults, so a later line works on
// what the earlier ones left. A Failure passes through to the caller.
Settings afterLines(const std::vector<std::string>& lines) {
  Settings settings = defaults();
  for (const std::string& line : lines) applySettingsLine(settings, line);
  return settings;
}

// The name also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct LineCase {
  const char* name;
  std::vector<std::string> lines;
  std::function<void(Settings&)> change;  // what the lines change in the defaults
};

// GoogleTest finds this by the argument's type and prints the name of a failing case instead of
// its raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class SettingsLines : public ::testing::TestWithParam<LineCase> {};

// Both records are compared as whole listings, so a listed field that changes without being named
// by the case fails the test too.
TEST_P(SettingsLines, ChangeExactlyTheFieldsTheyName) {
  const LineCase& c = GetParam();
  Settings expected = defaults();
  c.change(expected);
  EXPECT_EQ(listing(afterLines(c.lines)), listing(expected));
}

// For lines that must leave the defaults as they are.
const auto nothing = [](Settings&) {};

// Cases that expect a zero in X first set it to 9, so the zero must come from the line under test,
// whatever the default is. "X==5" splits at the first equals sign, which leaves "=5" as the value,
// and that reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsLines,
    ::testing::Values(
        LineCase{"KeyAndNumber", {"DX=2"}, [](Settings& s) { s.DELTAX = 2; }},
        LineCase{"BlanksAroundTheEqualsSignMakeAKeyThatNamesNothing", {"DX = 2"}, nothing},
        LineCase{"BlankBeforeTheNumberIsSkipped", {"DX= 2"}, [](Settings& s) { s.DELTAX = 2; }},
        LineCase{"BlankBeforeTheKey", {" DX=2", "\tDY=2"}, nothing},
        LineCase{"EmptyValueIsZero", {"DX="}, [](Settings& s) { s.DELTAX = 0; }},
        LineCase{"SecondEqualsSignIsNoNumber", {"X=9", "X==5"}, [](Settings& s) { s.X = 0; }},
        LineCase{"OneKeyInTwoRows",
                 {"MR=40"},
                 [](Settings& s) {
                   // MR stands for both radii, so one line sets two fields.
                   s.MAXRAD = 40;
                   s.MINRAD = 40;
                 }},
        LineCase{"LaterAliasChangesOnlyItsRow",
                 {"MR=40", "MINR=5"},
                 [](Settings& s) {
                   // MINR names only one of the two, so the 40 from the line before stays in
                   // MAXRAD.
                   s.MAXRAD = 40;
                   s.MINRAD = 5;
                 }},
        LineCase{"FlagsIgnoreNumbers", {"CON=0", "CON=1", "LON=-1", "PON=5"}, nothing},
        LineCase{"FlagWords",
                 {"CON=NO", "PON=TRUE", "LON=FALSE", "PZ=YES"},
                 [](Settings& s) {
                   // Flags take words and ignore numbers, as the case above shows; number fields
                   // do the reverse and read a word as 0.
                   s.CON = FALSE;
                   s.PON = TRUE;
                   s.LON = FALSE;
                   s.PAUSED = TRUE;
                 }},
        LineCase{"WordForANumberIsZero",
                 {"X=9", "X=YES", "DX=TRUE"},
                 [](Settings& s) {
                   s.X = 0;
                   s.DELTAX = 0;
                 }},
        LineCase{"BlankAfterAValueWord", {"RC=YES ", "PON= YES", "CON=NO\t"}, nothing},
        LineCase{"KeysAndWordsInAnyCase",
                 {"dx=2", "Rc=yes", "pause=True"},
                 [](Settings& s) {
                   // Key and value are both upper-cased when the line is split, so their case does
                   // not matter.
                   s.DELTAX = 2;
                   s.ROTATECOLORS = TRUE;
                   s.PAUSED = TRUE;
                 }},
        LineCase{"LaterLinesOverride",
                 {"X=1", "X=2", "PZ=YES", "PAUSE=NO"},
                 [](Settings& s) { s.X = 2; }},
        LineCase{"CommentsAndUnknownKeys",
                 {"", "a comment", "=5", "FOO=3", "; X=5", "DELTA X=4", "XX=1", "COLOR=9",
                  "ERRFLAG=YES", "COLORLIMIT=7", "PALSTART=3"},
                 nothing},
        LineCase{"RestOfTheValueIsIgnored",
                 {"Y=12 apples", "R=3=4", "DC=.5.5"},
                 [](Settings& s) {
                   // Reading stops at the first character that cannot continue the number: "12
                   // apples" gives 12, "3=4" gives 3 and ".5.5" gives 0.5.
                   s.Y = 12;
                   s.RADIUS = 3;
                   s.DELTAC = 0.5f;
                 }},
        LineCase{"NumbersKeepSinglePrecision",
                 {"DC=0.1", "X=16777217"},
                 [](Settings& s) {
                   s.DELTAC = 0.1f;
                   // 16777217 is 2^24 + 1, which a float cannot hold; it rounds to the even
                   // neighbour 16777216.
                   s.X = 16777216;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsLine, EveryKeyNameSetsItsField) {
  // MR is left out because it sets two fields, while each row here pairs a name with one.
  const std::pair<const char*, float Settings::*> numbers[] = {
      {"DELTAX", &Settings::DELTAX}, {"DX", &Settings::DELTAX},     {"DELTAY", &Settings::DELTAY},
      {"DY", &Settings::DELTAY},     {"DELTAR", &Settings::DELTAR}, {"DR", &Settings::DELTAR},
      {"DELTAC", &Settings::DELTAC}, {"DC", &Settings::DELTAC},     {"DELTAP", &Settings::DELTAP},
      {"DP", &Settings::DELTAP},     {"MAXRAD", &Settings::MAXRAD}, {"MAXR", &Settings::MAXRAD},
      {"MINRAD", &Settings::MINRAD}, {"MINR", &Settings::MINRAD},   {"X", &Settings::X},
      {"Y", &Settings::Y},           {"RADIUS", &Settings::RADIUS}, {"R", &Settings::RADIUS},
      {"RAD", &Settings::RADIUS},
  };
  for (const auto& [key, field] : numbers) {
    Settings expected = defaults();
    // The 7 must differ from the defaults of these fields, or a key that does nothing would pass.
    expected.*field = 7;
    EXPECT_EQ(listing(afterLines({std::string(key) + "=7"})), listing(expected)) << key;
  }
  const std::pair<const char*, float Settings::*> flags[] = {
      {"CON", &Settings::CON},
      {"CD", &Settings::CON},
      {"PON", &Settings::PON},
      {"PD", &Settings::PON},
      {"LON", &Settings::LON},
      {"LD", &Settings::LON},
      {"BKGNDLINES", &Settings::BKGNDLINES},
      {"BACKGROUNDLINES", &Settings::BKGNDLINES},
      {"BL", &Settings::BKGNDLINES},
      {"ROTATECOLORS", &Settings::ROTATECOLORS},
      {"RC", &Settings::ROTATECOLORS},
      {"DEFAULTCOLORS", &Settings::DEFAULTCOLORS},
      {"DFC", &Settings::DEFAULTCOLORS},
      {"PAUSED", &Settings::PAUSED},
      {"PAUSE", &Settings::PAUSED},
      {"PZ", &Settings::PAUSED},
  };
  for (const auto& [key, field] : flags) {
    // With both words tried, one of them differs from the field's default, so a key that is
    // ignored fails on that word. The pair spelled out first gives the list its element type.
    for (const auto& [word, value] : {std::pair{"NO", FALSE}, {"YES", TRUE}}) {
      Settings expected = defaults();
      expected.*field = value;
      EXPECT_EQ(listing(afterLines({std::string(key) + "=" + word})), listing(expected))
          << key << "=" << word;
    }
  }
}

TEST(SettingsLine, SplitsAtTheFirstEqualsSignUpperCased) {
  struct SplitCase {
    std::string_view line;
    std::optional<std::pair<std::string, std::string>> split;
  };
  // The key is not trimmed: "dx ==2" yields "DX " with its blank, which is why such a line names
  // no field. An empty value still splits, an empty key does not.
  const SplitCase cases[] = {
      {"mr=40 px", std::pair{"MR", "40 PX"}},
      {"dx ==2", std::pair{"DX ", "=2"}},
      {"X=", std::pair{"X", ""}},
      {"=5", std::nullopt},
      {"X 5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, split] : cases) {
    const auto found = splitSettingsLine(line);
    // This has to stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(found.has_value(), split.has_value()) << line;
    if (!found) continue;
    EXPECT_EQ(found->key, split->first) << line;
    EXPECT_EQ(found->value, split->second) << line;
  }
}

TEST(SettingsLine, ABadNumberFailsWhateverTheKeyAndSetsNothing) {
  // 1E39 is beyond the largest float, about 3.4E38. FOO names no field and CON takes no numbers,
  // yet both lines fail, so even a remark with an equals sign in it can raise an error.
  const std::pair<const char*, ErrorCode> cases[] = {
      {"X=1E39", ErrorCode::kOverflow},
      {"FOO=1E39", ErrorCode::kOverflow},
      {"CON=%", ErrorCode::kTypeMismatch},
      {"a remark = 5.5%", ErrorCode::kTypeMismatch},
  };
  for (const auto& [line, code] : cases) {
    // Declared outside the try block so that the record can still be examined after the exception.
    Settings settings = defaults();
    try {
      applySettingsLine(settings, line);
      // ADD_FAILURE notes the error and carries on, so the record is still compared and the
      // remaining lines are tried.
      ADD_FAILURE() << line << " did not fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code(), code) << line;
      EXPECT_EQ(failure.site(), Site::kSettingsNumber) << line;
    }
    EXPECT_EQ(listing(settings), listing(defaults())) << line;
  }
}

}  // namespace
}  // namespace velmora
