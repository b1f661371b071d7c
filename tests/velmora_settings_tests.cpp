// velmora-settings as other tools and people use it: the --values record, the explanation with
// its warnings, the failure report byte for byte, and the exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>

#include "advice/failure_forecast.h"
#include "advice/key_suggestion.h"
#include "advice/record_listing.h"
#include "advice/settings_explainer.h"
#include "common/failure.h"
#include "temporary_directory.h"
#include "tools/settings_options.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_TEST_DATA) / "settings";

// What a call leaves behind, in the same form for the functions called in this process and for the
// built program, so that the two can be compared.
struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

// Calls the tool's function directly with string streams in place of the standard ones; explain()
// does the same for the explanation, and runTool() goes through the real program.
Outcome values(const std::string& commandTail) {
  std::ostringstream out, err;
  const int exitCode = printSettingsValues(commandTail, out, err);
  return {exitCode, out.str(), err.str()};
}

Outcome explain(const std::string& commandTail) {
  std::ostringstream out, err;
  const int exitCode = explainSettings(commandTail, out, err);
  return {exitCode, out.str(), err.str()};
}

// The record of the defaults, in the --values form, with the given lines replaced.
std::string defaultsWith(const std::vector<std::string>& changes) {
  std::string listing =
      "LON=-1\nCON=-1\nBKGNDLINES=-1\nX=0\nY=0\nRADIUS=11\nCOLOR=1\nPALSTART=0\nDELTAX=1\n"
      "DELTAY=1\nDELTAC=0.07\nDELTAR=1\nDELTAP=1\nMAXRAD=75\nMINRAD=5\nPON=0\nROTATECOLORS=0\n"
      "DEFAULTCOLORS=0\nPAUSED=0\nCOLORLIMIT=0\nERRFLAG=0\n";
  for (const std::string& change : changes) {
    // The line feed in front ties the name to the start of a line, so "X=" does not match inside
    // "DELTAX=". The listing gets one in front too, so that its first line can match. That shifts
    // positions by one, and the match begins one character before the name, so `at` is the name's
    // place in the listing itself.
    const std::string name = "\n" + change.substr(0, change.find('=') + 1);
    const auto at = ("\n" + listing).find(name);
    EXPECT_NE(at, std::string::npos) << change;
    // Replaces up to the line feed but not the line feed itself, so the change is given without
    // one.
    listing.replace(at, listing.find('\n', at) - at, change);
  }
  return listing;
}

class SettingsTool : public ::testing::Test {
 protected:
  // Binary mode keeps carriage returns, Ctrl-Z and zero bytes as given. The stream is a temporary
  // that closes at the end of its statement, so the file is complete before its path is returned.
  // A second write to the same name replaces the contents.
  std::string write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  // Must stay declared before `dir`, which refers to the path inside it: members are initialised
  // in the order of their declaration.
  const TemporaryDirectory temporary;
  const fs::path& dir = temporary.path();
};

TEST(SettingsValues, ShortestTextThatReadsBackTheSameSingle) {
  // The single nearest to 0.07 is not 0.07 exactly, and yet the short text is wanted because it
  // reads back as the same single. For the same reason 1.4e-45, the smallest single above zero,
  // needs one digit: 1e-45 reads back to it. Minus zero keeps its sign.
  const std::pair<float, const char*> cases[] = {
      {0.07f, "0.07"},
      {-1, "-1"},
      {0, "0"},
      {-0.0f, "-0"},
      {1e20f, "1e+20"},
      {1e-5f, "1e-05"},
      {0.1f, "0.1"},
      {16777216, "16777216"},
      {FLT_MAX, "3.4028235e+38"},
      {75.5f, "75.5"},
      {123.456f, "123.456"},
      {1.4e-45f, "1e-45"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortestText(value), text) << text;
}

TEST(SettingsValues, ListTheRecordAfterTheReaderRan) {
  const Outcome crlf = values((kData / "crlf.txt").string());
  EXPECT_EQ(crlf.exitCode, kFileRead);
  // A flag that is set is listed as -1, not 1.
  EXPECT_EQ(crlf.out, defaultsWith({"DELTAX=2", "DELTAY=3", "ROTATECOLORS=-1"}));
  EXPECT_EQ(crlf.err, "");
  EXPECT_EQ(values((kData / "BARE-LF.TXT").string()).out, defaultsWith({"X=75"}));
}

TEST(SettingsValues, AFailureGivesOnlyTheReportAsTheProgramWritesIt) {
  const Outcome overLong = values((kData / "over-long-line.txt").string());
  EXPECT_EQ(overLong.exitCode, kFailureReport);
  // The lines before the over-long one did set values, but no part of the record may appear: the
  // report is the whole output.
  EXPECT_EQ(overLong.out,
            "\r\nIllegal function call in line 0 of module VELMORA  at address 0001:0001\r\n");
  EXPECT_EQ(overLong.err, "");
}

TEST_F(SettingsTool, AFileThatCannotBeOpenedGivesTheDefaultsWithErrflag) {
  const Outcome missing = values((dir / "missing.txt").string());
  // The record is still printed, with the defaults in it, so the exit code and ERRFLAG are what
  // tell this from a file that was read.
  EXPECT_EQ(missing.exitCode, kCannotOpen);
  EXPECT_EQ(missing.out, defaultsWith({"ERRFLAG=-1"}));
  EXPECT_NE(missing.err.find("missing.txt"), std::string::npos);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos);
  // A directory exists but is no file to read, so it gets a reason of its own, apart from "no such
  // file".
  EXPECT_NE(values(dir.string()).err.find("not a regular file"), std::string::npos);

  const Outcome explained = explain("");
  EXPECT_EQ(explained.exitCode, kCannotOpen);
  EXPECT_NE(explained.out.find("cannot be opened: no file is named"), std::string::npos);
  EXPECT_NE(explained.out.find("  ERRFLAG=-1\n"), std::string::npos);
}

// The explanation of each line of a file, in order: the text between one "line N:" and the next.
std::vector<std::string> explainedLines(const std::string& explanation) {
  std::vector<std::string> lines;
  for (std::size_t at = explanation.find("line 1: "); at != std::string::npos;) {
    const std::size_t next =
        explanation.find("\nline " + std::to_string(lines.size() + 2) + ": ", at);
    // A piece keeps its closing line feed. The last piece runs to the end of the whole output, so
    // it also holds what follows the explained lines, such as the record.
    lines.push_back(explanation.substr(at, next == std::string::npos ? next : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return lines;
}

// Each (line index, text): the explanation of that line holds the text.
void expectExplained(const std::vector<std::string>& lines,
                     std::span<const std::pair<std::size_t, const char*>> expected) {
  // The index counts from 0 while the file's lines count from 1. It is not checked against the
  // size, so callers assert the number of lines first.
  for (const auto& [line, text] : expected) {
    EXPECT_NE(lines[line].find(text), std::string::npos)
        << "line " << line + 1 << ": " << text << "\n"
        << lines[line];
  }
}

TEST_F(SettingsTool, ExplainsEveryLineAndWarnsOfTheTraps) {
  // The Ctrl-Z stands in a literal of its own because the D after it is a hex digit and would
  // become part of the escape.
  const std::string path = write("Traps.txt",
                                 "mr=40\r\n"
                                 "DX = 2\r\n"
                                 "RC=YES \r\n"
                                 "CON=1\r\n"
                                 "COLOUR=5\r\n"
                                 "X=YES\r\n"
                                 "Y=12 apples\r\n"
                                 "; a comment\r\n"
                                 "PZ=yes\r\n"
                                 "\x1a"
                                 "DX=9\r\n");
  const Outcome result = explain(path);
  EXPECT_EQ(result.exitCode, kFileRead);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = explainedLines(result.out);
  ASSERT_EQ(lines.size(), 9u) << result.out;
  const std::pair<std::size_t, const char*> expected[] = {
      {0, "sets MAXRAD and MINRAD to 40"},
      {1, "sets nothing"},
      {1, "warning: the key \"DX \" has a blank"},
      {2, "warning: the value \"YES \" has a blank"},
      {3, "warning: a flag given a number"},
      {4, "warning: unknown key \"COLOUR\""},
      {5, "sets X to 0"},
      {5, "warning: X takes a number"},
      {6, "sets Y to 12"},
      {6, "the rest of the value is ignored"},
      {7, "sets nothing: the line has no \"=\""},
      {8, "sets PAUSED to -1"},
  };
  expectExplained(lines, expected);
  // The lower-case "mr" must draw no warning, since keys match in either case.
  EXPECT_EQ(lines[0].find("warning"), std::string::npos) << lines[0];
  // The nine lines before the mark take 7+8+9+7+10+7+13+13+8 = 82 bytes, so the Ctrl-Z is at
  // offset 82 counted from 0, and "DX=9" with its line end is the 6 bytes after it. A change to
  // the text above changes these numbers.
  EXPECT_NE(result.out.find("a Ctrl-Z (byte 26) at offset 82 ends the file early; the 6 bytes "
                            "after it are never read"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  MAXRAD=40  (line 1)\n  MINRAD=40  (line 1)\n"), std::string::npos);
  // DELTAX keeps its default and names no line: "DX = 2" has the wrong key, and "DX=9" lies behind
  // the Ctrl-Z.
  EXPECT_NE(result.out.find("  DELTAX=1\n"), std::string::npos);
}

// The first line names the file read as the user typed it; the case rule only where it found one.
TEST_F(SettingsTool, NamesTheFileReadAsTyped) {
  write("bad.txt", "X=5\r\n");
  write("Odd.Txt", "X=5\r\n");
  const std::string folder = dir.string() + "/";
  // Blanks around the typed name are dropped from the message. The last name is on disk as
  // "Odd.Txt" alone, so both spellings are shown.
  const std::pair<std::string, std::string> cases[] = {
      {folder + "bad.txt", "Reading \"" + folder + "bad.txt\".\n"},
      {"  " + folder + "bad.txt  ", "Reading \"" + folder + "bad.txt\".\n"},
      {folder + "odd.txt", "Reading \"" + folder + "Odd.Txt\": there is no \"" + folder +
                               "odd.txt\", and names match without regard to case.\n"},
  };
  for (const auto& [tail, expected] : cases) {
    const std::string out = explain(tail).out;
    // Compares the whole first line with its line feed, so extra words after the name would fail
    // the test too.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), expected) << tail;
  }
}

TEST(SettingsExplanation, WarnsOfBareLineFeedsAndHowToConvert) {
  const Outcome result = explain((kData / "bare-lf.txt").string());
  EXPECT_EQ(result.exitCode, kFileRead);
  EXPECT_EQ(explainedLines(result.out).size(), 1u);
  EXPECT_NE(result.out.find("sets X to 75"), std::string::npos);
  EXPECT_NE(result.out.find("bare line feeds"), std::string::npos);
  // The advised command turns any run of carriage returns at a line's end into exactly one, so
  // lines that already end in CR LF are not given a second.
  EXPECT_NE(result.out.find("sed -i 's/\\r*$/\\r/' FILE"), std::string::npos);
  EXPECT_EQ(explain((kData / "crlf.txt").string()).out.find("warning"), std::string::npos);
}

TEST_F(SettingsTool, WarnsOnlyOfACtrlZBeforeTheEndOfTheFile) {
  const Outcome early = explain((kData / "ctrl-z.txt").string());
  EXPECT_NE(early.out.find("at offset 6 ends the file early; the 14 bytes"), std::string::npos)
      << early.out;
  // With nothing behind the Ctrl-Z, nothing is lost, and there is no warning.
  EXPECT_EQ(explain(write("last.txt", "X=1\r\n\x1a")).out.find("Ctrl-Z"), std::string::npos);
}

TEST_F(SettingsTool, AFailureIsExplainedThenReportedAsTheProgramWritesIt) {
  const std::string report = "\r\nOverflow in line 0 of module VELMORA  at address 0001:0002\r\n";
  // 1E39 is beyond the largest single, about 3.4E38. NOTE is no field of the record, yet its value
  // still ends the program.
  const Outcome result = explain(write("big.txt", "DX=3\r\nNOTE=1E39\r\nDY=2\r\n"));
  EXPECT_EQ(result.exitCode, kFailureReport);
  // Keeps the subtraction on the next line from wrapping round when the output is shorter than the
  // report.
  ASSERT_GE(result.out.size(), report.size());
  EXPECT_EQ(result.out.substr(result.out.size() - report.size()), report);
  EXPECT_NE(result.out.find("line 2: \"NOTE=1E39\"\n  ends the program with \"Overflow\""),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("line 3"), std::string::npos);

  // The bare line feed does not end the line, so "X=1" and the 40000 letters count as a single
  // line, over the limit of 32767.
  const Outcome overLong = explain(write("long.txt", "X=1\n" + std::string(40000, 'A')));
  EXPECT_EQ(overLong.exitCode, kFailureReport);
  EXPECT_NE(overLong.out.find("line 1: (longer than 32767 characters)"), std::string::npos);
  EXPECT_NE(overLong.out.find("bare line feeds"), std::string::npos);
}

// Files that read well and end the program once it runs: the explanation runs it off-screen.
TEST_F(SettingsTool, ForeseesTheFailuresOfTheRunWithTheirFrame) {
  struct Case {
    const char* bytes;
    // Null for a file whose run does not fail; the loop then checks for the message of success and
    // skips the rest.
    const char* ends;  // what the explanation says after "VELMORA ", or nothing
    const char* report;
  };
  // These values all fit a single and are read without complaint: 3E9 is far below 3.4E38 and
  // fails when the picture is drawn. The third and fourth cases get through one and two frames
  // first, so a forecast that tried just the first frame would miss them.
  const Case cases[] = {
      {"X=3E9\r\n", "ends in frame 1 with this report:\n", "Overflow"},
      {"R=100000\r\n", "ends in frame 1 with this report:\n", "Overflow"},
      {"PZ=YES\r\nRC=YES\r\nDP=-1\r\n", "ends in frame 2 with this report:\n",
       "Subscript out of range"},
      {"MINRAD=-30\r\nDR=-1\r\nR=2\r\n", "ends in frame 3 with this report:\n",
       "Illegal function call"},
      {"DX=3\r\nPZ=YES\r\n", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Adds the bytes of the case to a failure message, since all cases share one file name.
    SCOPED_TRACE(c.bytes);
    const std::string path = write("run.txt", c.bytes);
    const Outcome explained = explain(path);
    const Outcome listed = values(path);
    if (c.ends == nullptr) {
      EXPECT_EQ(explained.exitCode, kFileRead);
      EXPECT_NE(explained.out.find("VELMORA draws them without a failure.\n"), std::string::npos)
          << explained.out;
      EXPECT_EQ(listed.exitCode, kFileRead);
      EXPECT_EQ(listed.err, "");
      continue;
    }
    // True for the third case alone. The test looks at the first bytes of the file, so a new
    // failing case that is paused has to begin with PZ=YES to get the same flag.
    const auto failure = laterFailure(path, std::string(c.bytes).starts_with("PZ=YES"));
    ASSERT_TRUE(failure);
    // Position 0 means that the report begins with its empty line and the expected error; the rest
    // of its text is left open here.
    EXPECT_EQ(failure->report.find("\r\n" + std::string(c.report) + " in line 0 of module"), 0u)
        << failure->report;
    EXPECT_EQ(explained.exitCode, kFailureReport);
    // The explanation must close with the very report that laterFailure gives, with nothing after
    // it.
    EXPECT_TRUE(explained.out.ends_with("VELMORA " + std::string(c.ends) + failure->report))
        << explained.out;
    EXPECT_NE(explained.out.find("The record after reading:"), std::string::npos);
    // --values: the reader's record alone.
    EXPECT_EQ(listed.exitCode, kFileRead);
    // The same file that makes explain() exit with kFailureReport counts as read here, because
    // --values does not run the picture.
    EXPECT_EQ(listed.err, "");
  }
  EXPECT_NE(explain(write("paused.txt", "PAUSED=YES\r\n")).out.find("resumed at the first"),
            std::string::npos);
}

TEST(KeySuggestion, NamesTheKeysAMistypedKeyIsCloseTo) {
  // The order of the suggestions is part of the expectation: "XX" gives DX before X. Swapped
  // letters (DETLAX), an added letter (ROTATECOLOURS) and a longer ending (MAXRADIUS) are
  // recognised, while COLOUR is left without a suggestion. The names are keys as written in a
  // file, so it is PAUSE here though the record's field is PAUSED.
  const std::pair<const char*, std::vector<std::string_view>> cases[] = {
      {"ROTATECOLOURS", {"ROTATECOLORS"}},
      {"DELTAXX", {"DELTAX"}},
      {"DETLAX", {"DELTAX"}},
      {"MAXRADIUS", {"MAXRAD"}},
      {"DEFAULTCOLOURS", {"DEFAULTCOLORS"}},
      {"BKGNDLINE", {"BKGNDLINES"}},
      {"PASUE", {"PAUSE"}},
      {"XX", {"DX", "X"}},
      {"DELTAZ", {"DELTAX", "DELTAY", "DELTAR", "DELTAC", "DELTAP"}},
      {"REM", {}},
      {"COLOUR", {}},
      {"NOTE", {}},
  };
  for (const auto& [key, close] : cases) EXPECT_EQ(keysCloseTo(key), close) << key;
}

TEST_F(SettingsTool, WarnsOfFlagWordsAsWrittenMistypedKeysAMarkAndKeysSetAgain) {
  const std::string path = write("slips.txt",
                                 "\xEF\xBB\xBFX=5\r\n"
                                 "PZ=on\r\n"
                                 "BL=Off\r\n"
                                 "ROTATECOLOURS=YES\r\n"
                                 "MR=20\r\n"
                                 "MAXRAD=30\r\n"
                                 "REM=a comment\r\n");
  const Outcome result = explain(path);
  const std::vector<std::string> lines = explainedLines(result.out);
  ASSERT_EQ(lines.size(), 7u) << result.out;
  const std::pair<std::size_t, const char*> expected[] = {
      {0, "warning: the file begins with a UTF-8 byte-order mark (EF BB BF)"},
      {1, "\"PZ=on\" leaves it as it is; write PZ=YES or PZ=NO"},
      {2, "\"BL=Off\" leaves it as it is"},
      {3, "unknown key \"ROTATECOLOURS\": VELMORA ignores this line; did you mean ROTATECOLORS?"},
      {5, "note: line 5 set MAXRAD too; this later line wins"},
      {6, "unknown key \"REM\": VELMORA ignores this line\n"},
  };
  expectExplained(lines, expected);
  // The note belongs to the later line, not to the one it overrides.
  EXPECT_EQ(lines[4].find("note"), std::string::npos) << lines[4];
  EXPECT_EQ(lines[1].find("=1 leaves"), std::string::npos) << lines[1];
  // The length of 12 is given because a string built from the pointer alone would stop at the
  // first zero byte. The literal is split before the 5, as "\05" would be read as a single octal
  // escape.
  const Outcome utf16 = explain(write("utf16.txt", std::string("\xFF\xFEX\0=\0"
                                                               "5\0\r\0\n\0",
                                                               12)));
  EXPECT_NE(utf16.out.find("a UTF-16 byte-order mark (FF FE)"), std::string::npos) << utf16.out;
  EXPECT_EQ(explain(write("plain.txt", "X=5\r\n")).out.find("byte-order"), std::string::npos);
}

TEST(SettingsOptions, ValuesAndTheWordsOfTheCommandTail) {
  // Options count up to the first other word, so the second --values belongs to the file name. The
  // words are joined with single blanks.
  const auto options = parseSettingsToolOptions({"--values", "my", "settings.txt", "--values"});
  EXPECT_TRUE(options.values);
  EXPECT_EQ(options.commandTail, "my settings.txt --values");
  // After "--" a name may begin with dashes.
  EXPECT_EQ(parseSettingsToolOptions({"--", "--odd"}).commandTail, "--odd");
  EXPECT_FALSE(parseSettingsToolOptions({"a.txt"}).values);
  EXPECT_THROW(parseSettingsToolOptions({"--value", "a.txt"}), std::invalid_argument);
}

// Runs the built program through the shell, which splits the arguments at blanks and obeys a
// redirection among them. popen catches standard output alone, so standard error goes to a file,
// named after the process so that test programs running side by side do not share it.
Outcome runTool(const std::string& arguments) {
  const std::string errPath =
      fs::temp_directory_path() / ("velmora-settings-err-" + std::to_string(::getpid()));
  const std::string command = std::string(VELMORA_SETTINGS) + " " + arguments + " 2>" + errPath;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // Reads to the end before pclose waits: a program with more output than the pipe holds could not
  // finish unless somebody reads it.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  std::ifstream errFile(errPath, std::ios::binary);
  std::string err((std::istreambuf_iterator<char>(errFile)), {});
  fs::remove(errPath);
  // -1 stands for a run that did not exit normally, and cannot be mistaken for an exit code, which
  // is 0 to 255.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

TEST(SettingsToolProgram, ExitCodesAndOutputs) {
  // The exit codes in this test are written as numbers, so renumbering the constants, on which
  // callers of the program depend, makes it fail.
  const Outcome read = runTool("--values " + (kData / "Crlf.Txt").string());
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.out, values((kData / "crlf.txt").string()).out);

  const Outcome failed = runTool("--values " + (kData / "over-long-line.txt").string());
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.out, values((kData / "over-long-line.txt").string()).out);

  const Outcome missing = runTool("--values no such file");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, defaultsWith({"ERRFLAG=-1"}));
  // The three words reach the program as separate arguments and must come back as one name.
  EXPECT_NE(missing.err.find("\"no such file\""), std::string::npos) << missing.err;

  EXPECT_EQ(runTool((kData / "crlf.txt").string()).exitCode, 0);
  EXPECT_EQ(runTool("--frames 3").exitCode, 2);
  // With no name at all the program prints its usage to standard error and no record, whereas
  // explainSettings called with an empty tail explains the defaults.
  for (const char* noName : {"", "--values", "--"}) {
    const Outcome usage = runTool(noName);
    EXPECT_EQ(usage.exitCode, 2) << noName;
    EXPECT_EQ(usage.out, "") << noName;
    EXPECT_EQ(usage.err.rfind("usage: velmora-settings", 0), 0u) << noName << usage.err;
  }

  const Outcome help = runTool("--help");
  EXPECT_EQ(help.exitCode, 0);
  // Help that was asked for goes to standard output with exit code 0. rfind from position 0 can
  // match at the very start alone, so this checks the beginning of the text.
  EXPECT_EQ(help.out.rfind("usage: velmora-settings", 0), 0u);
  const Outcome version = runTool("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("velmora-settings ", 0), 0u);
}

// Standard output on a full disk: a node of the system's full device in a directory of the test's.
TEST(SettingsToolProgram, AWriteThatFailsOnStandardOutputIsReported) {
  const TemporaryDirectory temporary;
  const fs::path full = temporary.path() / "full";
  // On Linux, character device 1, 7 answers writes with ENOSPC, the error whose text is expected
  // below. Making a device node takes privileges, so the test is skipped where they are lacking.
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "needs root";
  for (const std::string& arguments :
       {"--values " + (kData / "crlf.txt").string(), (kData / "crlf.txt").string(),
        std::string("--help"), std::string("--version")}) {
    // The redirection sends the output to the device and not into the pipe, so the exit code and
    // standard error are what is left to check.
    const Outcome outcome = runTool(arguments + " >" + full.string());
    EXPECT_EQ(outcome.exitCode, 2) << arguments;
    EXPECT_EQ(outcome.err,
              "velmora-settings: cannot write standard output: No space left on device\n")
        << arguments;
  }
  // An explanation longer than the output's buffer fails early; then the run off-screen looks up
  // the name, spelled in another case than on disk, and fails to find it under that spelling.
  std::ofstream many(temporary.path() / "many.txt", std::ios::binary);
  for (int line = 0; line < 1000; ++line) many << "X=" << line << "\r\n";
  // Closed before the program starts, or the last lines could still be in this stream's buffer.
  many.close();
  const Outcome outcome = runTool((temporary.path() / "MANY.TXT").string() + " >" + full.string());
  EXPECT_EQ(outcome.exitCode, 2);
  // Standard error is compared whole: the failed lookup that comes later must neither replace the
  // first message nor add another.
  EXPECT_EQ(outcome.err,
            "velmora-settings: cannot write standard output: No space left on device\n");
}

}  // namespace
}  // namespace velmora
