#include "settings/settings_reader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "settings/file_pieces.h"
#include "settings/line_splitter.h"
#include "settings/settings_line.h"

namespace velmora {
namespace {

// A piece smaller than this is not worth a thread of its own.
constexpr std::uint64_t kSmallestPiece = 4 << 20;
constexpr std::uint64_t kFileEnd = std::numeric_limits<std::uint64_t>::max();

// Reads the lines that start in [start, end) into `settings`; true when the file ended before
// `end`, at its physical end or at a Ctrl-Z.
bool readLines(Settings& settings, const SettingsFile& file, std::uint64_t start,
               std::uint64_t end) {
  std::uint64_t offset = start;
  LineSplitter lines([&file, &offset](char* buffer, std::size_t size) {
    const std::size_t count = file.readAt(buffer, size, offset);
    offset += count;
    return count;
  });
  std::string storage;
  std::string_view line;
  while (start + lines.offset() < end) {
    if (!lines.next(line, storage)) return true;
    assignSettingsLine(settings, line);
  }
  return false;
}

// A field that no line of a piece set. Lines only ever set numbers and truth values, never a
// NaN, so this one cannot be mistaken for a value.
const std::uint32_t kUnset = 0x7FC0'5E77u;

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

template <typename Visit>
void forEachLineField(Visit visit) {
  for (const SettingKey& row : kNumberKeys) visit(row.member);
  for (const SettingKey& row : kFlagKeys) visit(row.member);
}

// What reading one piece came to.
struct PieceOutcome {
  Settings fields;             // what its lines set; every other field that lines set is kUnset
  std::exception_ptr failure;  // what ended the program in it
  bool endsFile = false;       // the file ended in it
};

PieceOutcome readPiece(const SettingsFile& file, std::uint64_t start, std::uint64_t end) {
  PieceOutcome outcome;
  forEachLineField([&](float Settings::*field) {
    std::memcpy(&(outcome.fields.*field), &kUnset, sizeof kUnset);
  });
  try {
    outcome.endsFile = readLines(outcome.fields, file, start, end);
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  return outcome;
}

void takeFieldsSet(Settings& settings, const Settings& fields) {
  forEachLineField([&](float Settings::*field) {
    if (bitsOf(fields.*field) != kUnset) settings.*field = fields.*field;
  });
}

// Runs `work` on this thread and on up to `threads` - 1 more, as many as can be started.
template <typename Work>
void runOnThreads(std::size_t threads, Work work) {
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads already started share the work
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

// One piece of at least kSmallestPiece bytes for each processor, as far as the file goes.
std::size_t partsFor(std::uint64_t size) {
  const std::uint64_t processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(size / kSmallestPiece, 1, processors));
}

}  // namespace

void readSettingsFile(Settings& settings, const SettingsFile& file, std::size_t parts,
                      std::size_t threads) {
  const std::vector<std::uint64_t> starts = pieceStarts(file, parts);
  if (starts.size() == 1) {
    readLines(settings, file, 0, kFileEnd);
    return;
  }
  std::vector<PieceOutcome> outcomes(starts.size());
  std::atomic<std::size_t> next{0};
  runOnThreads(std::min(threads, starts.size()), [&] {
    for (std::size_t k; (k = next++) < starts.size();) {
      outcomes[k] = readPiece(file, starts[k], k + 1 < starts.size() ? starts[k + 1] : kFileEnd);
    }
  });
  for (const PieceOutcome& outcome : outcomes) {
    takeFieldsSet(settings, outcome.fields);
    if (outcome.failure) std::rethrow_exception(outcome.failure);
    if (outcome.endsFile) return;
  }
}

void readSettings(Settings& settings, std::string_view commandTail) {
  const auto file = SettingsFile::open(commandTail);
  if (!file) {
    settings.ERRFLAG = TRUE;
    return;
  }
  const std::size_t parts = partsFor(file->size());
  readSettingsFile(settings, *file, parts, parts);
}

}  // namespace velmora
