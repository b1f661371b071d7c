// Fuzz target: any bytes as the settings file.
//
// The bytes are a real file, named to the reader as the program's command tail names it. Every
// file is read to a record, in which only the settable fields may have changed, the numbers stay
// finite and the flags hold TRUE or FALSE; or it ends the reader with exactly one of the reader's
// failures, whose report is the program's. velmora-settings, with and without --values, comes to
// the same outcome, and so do the bytes handed over in small reads. Nothing after a Ctrl-Z
// counts, and neither do zero bytes nor the case of a letter.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>

#include "advice/record_listing.h"
#include "advice/settings_explainer.h"
#include "common/upper_case.h"
#include "settings/line_splitter.h"
#include "settings/settings_line.h"
#include "settings/settings_reader.h"
#include "tests/bytes_source.h"
#include "tests/fuzz/fuzz_input.h"

namespace velmora {
namespace {

using fuzz::is;
using fuzz::require;

struct Outcome {
  std::optional<Failure> failure;
  Settings settings;

  bool sameAs(const Outcome& other) const {
    if (failure || other.failure) {
      return failure && other.failure && failure->code() == other.failure->code() &&
             failure->site() == other.failure->site();
    }
    return std::memcmp(&settings, &other.settings, sizeof settings) == 0;
  }
};

// A file in memory that the reader opens by name like any other.
class MemoryFile {
 public:
  MemoryFile() : descriptor_(memfd_create("settings", MFD_CLOEXEC)) {
    require(descriptor_ >= 0, "no memory file");
  }

  void hold(std::string_view bytes) {
    require(ftruncate(descriptor_, 0) == 0, "the memory file cannot be emptied");
    require(
        pwrite(descriptor_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
        "the memory file cannot be written");
  }

  std::string name() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

 private:
  int descriptor_;
};

MemoryFile& settingsFile() {
  static MemoryFile file;
  return file;
}

// The bytes as the settings file, read from the defaults by `readFile(settings, name)`.
template <typename ReadFile>
Outcome outcomeOf(std::string_view bytes, ReadFile readFile) {
  settingsFile().hold(bytes);
  Outcome outcome;
  setDefaults(outcome.settings);
  try {
    readFile(outcome.settings, settingsFile().name());
  } catch (const Failure& failure) {
    outcome.failure = failure;
  }
  return outcome;
}

Outcome read(std::string_view bytes) { return outcomeOf(bytes, readSettings); }

// The same bytes handed to the reader's lines in reads of at most `chunk` bytes.
Outcome readInReadsOf(std::string_view bytes, std::size_t chunk) {
  Outcome outcome;
  setDefaults(outcome.settings);
  try {
    LineSplitter lines(bytesSource(std::string(bytes), chunk));
    std::string line;
    while (lines.next(line)) applySettingsLine(outcome.settings, line);
  } catch (const Failure& failure) {
    outcome.failure = failure;
  }
  return outcome;
}

bool isReaderFailure(const Failure& failure) {
  using enum ErrorCode;
  return is(failure, kIllegalFunctionCall, Site::kSettingsLine) ||
         is(failure, kOutOfStringSpace, Site::kSettingsLine) ||
         is(failure, kOverflow, Site::kSettingsNumber) ||
         is(failure, kTypeMismatch, Site::kSettingsNumber);
}

// The report, spelled out here rather than made by the code under test.
std::string expectedReport(const Failure& failure) {
  const char* site = failure.site() == Site::kSettingsLine ? "0001:0001" : "0001:0002";
  return "\r\n" + std::string(errorMessage(failure.code())) +
         " in line 0 of module VELMORA  at address " + site + "\r\n";
}

bool isTruthValue(float value) {
  return std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(TRUE) ||
         std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(FALSE);
}

void requireRecord(const Settings& s) {
  Settings unread = s;
  for (float* number :
       {&unread.X, &unread.Y, &unread.RADIUS, &unread.DELTAX, &unread.DELTAY, &unread.DELTAC,
        &unread.DELTAR, &unread.DELTAP, &unread.MAXRAD, &unread.MINRAD}) {
    require(std::isfinite(*number), "the reader stored a number that is not finite");
    *number = 0;
  }
  for (float* flag : {&unread.LON, &unread.CON, &unread.BKGNDLINES, &unread.PON,
                      &unread.ROTATECOLORS, &unread.DEFAULTCOLORS, &unread.PAUSED}) {
    require(isTruthValue(*flag), "the reader stored a flag that is neither TRUE nor FALSE");
    *flag = 0;
  }
  require(unread.COLOR == 1 && unread.PALSTART == 0 && unread.COLORLIMIT == 0 &&
              unread.ERRFLAG == FALSE && unread.NX == 0 && unread.NY == 0 && unread.NR == 0 &&
              unread.NC == 0,
          "the reader changed a field that no key names");
}

// velmora-settings on the same file: the explanation ends in the report when the reader fails,
// and --values prints the report or the record. The explanation's run of the program, which
// foresees the animation's failures, is left out: this is about the reader.
void requireSameWithTool(const Outcome& outcome) {
  std::ostringstream explanation, values, errors;
  const int explained = explainSettings(settingsFile().name(), explanation, errors, 0);
  const int listed = printSettingsValues(settingsFile().name(), values, errors);
  require(errors.str().empty(), "velmora-settings complained of a file that was read");
  if (outcome.failure) {
    const std::string report = failureReport(*outcome.failure);
    require(explained == kFailureReport && explanation.str().ends_with(report),
            "velmora-settings does not explain the failure");
    require(listed == kFailureReport && values.str() == report,
            "velmora-settings --values does not print the report");
    return;
  }
  std::ostringstream record;
  listRecord(outcome.settings, record);
  require(explained == kFileRead, "velmora-settings failed on a file that was read");
  require(listed == kFileRead && values.str() == record.str(),
          "velmora-settings --values does not print the record");
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Outcome outcome = read(bytes);
  if (outcome.failure) {
    require(isReaderFailure(*outcome.failure), "the reader failed with an error of something else");
    require(failureReport(*outcome.failure) == expectedReport(*outcome.failure),
            "the failure report is not the program's");
  } else {
    requireRecord(outcome.settings);
  }
  requireSameWithTool(outcome);

  require(readInReadsOf(bytes, 1 + size % 29).sameAs(outcome), "reading in small reads changed it");
  require(read(bytes + "\x1a" + "X=1E99\r\n").sameAs(outcome), "bytes after a Ctrl-Z counted");
  require(read(upperCased(bytes)).sameAs(outcome), "the case of a letter counted");
  std::string withZeroBytes = bytes;
  withZeroBytes.insert(size / 2, std::string(3, '\0'));
  require(read(withZeroBytes).sameAs(outcome), "zero bytes counted");
  return 0;
}
