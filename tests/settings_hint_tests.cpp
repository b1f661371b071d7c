// The hint velmora gives on a terminal about its settings file: said for a file that is not
// there or whose lines end in bare line feeds, never for a good file or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "advice/settings_hint.h"
#include "temporary_directory.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct HintCase {
  const char* name;
  std::string bytes;  // of the file "settings.txt"
  const char* hint;   // what the hint begins with after "velmora: ", or "" for none
};

TEST(SettingsFileHint, NamesMissingFilesAndBareLineFeeds) {
  const TemporaryDirectory temporary;
  const fs::path file = temporary.path() / "settings.txt";
  const std::string quoted = "\"" + file.string() + "\"";
  const HintCase cases[] = {
      {"CR LF lines", "DX=2\r\nDY=3\r\n", ""},
      {"one line without an end", "DX=2", ""},
      {"a bare line feed after Ctrl-Z, which is never read", "DX=2\r\n\x1a\nDY=3\n", ""},
      {"a zero byte between CR and LF", std::string("DX=2\r\0\nDY=3\r\n", 13), ""},
      {"bare line feeds", "DX=2\nDY=3\n", "ends lines in bare line feeds"},
      {"one bare line feed among CR LF", "DX=2\r\nDY=3\nMR=4\r\n", "ends lines in bare line feeds"},
      {"LF CR", "DX=2\n\rDY=3", "ends lines in bare line feeds"},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << c.bytes;
    const std::string hint = settingsFileHint(file.string());
    if (*c.hint == '\0') {
      EXPECT_EQ(hint, "");
    } else {
      EXPECT_EQ(hint.rfind("velmora: " + quoted + " " + c.hint, 0), 0u) << hint;
      EXPECT_NE(hint.find("velmora-settings " + file.string() + " explains)\n"), std::string::npos)
          << hint;
    }
  }
  // The name as the user typed it, without the blanks before it.
  EXPECT_EQ(settingsFileHint("  " + (temporary.path() / "missing.txt").string()),
            "velmora: no settings file \"" + (temporary.path() / "missing.txt").string() +
                "\", so the defaults apply (velmora-settings " +
                (temporary.path() / "missing.txt").string() + " explains)\n");
  EXPECT_EQ(settingsFileHint(temporary.path().string()).rfind("velmora: not a file: ", 0), 0u);
  EXPECT_NE(settingsFileHint("--odd").find("velmora-settings -- --odd explains"),
            std::string::npos);
  EXPECT_EQ(settingsFileHint(""), "");
  EXPECT_EQ(settingsFileHint("   "), "");
}

}  // namespace
}  // namespace velmora
