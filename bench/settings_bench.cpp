// The settings reader on large files and on a real one.
//
// - The reader's time grows no faster than the file: a 2 GiB sparse file of zero bytes and a 1 GiB
//   file of CR LF lines, already in the page cache, take no longer than four readings of a file a
//   quarter of their size.
// - Their memory stays flat: velmora-render started with either file peaks no higher than
//   started with a file of one line.
// - A real settings file (an example) is read in well under a millisecond, the reader's start-up
//   included: velmora-settings --values on it, a fresh process each time, against the same
//   process that reads no file (--version); the difference is the reading.
// - velmora-settings' explanation of a file of unknown keys far longer than any known key (10 MB:
//   lines of 1,000-character keys and of 32,766-character ones, in the longest line there is) takes
//   no more than 20 times what --values takes on the same file: a key's length costs no more in the
//   search for a close key than in the reading.
//
// The files are made in the temporary directory and removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "processes.h"
#include "settings/settings_reader.h"
#include "side_by_side.h"

namespace velmora::bench {
namespace {

constexpr std::uintmax_t kZeroFileSize = std::uintmax_t{2} << 30;
constexpr std::uintmax_t kLinesFileSize = std::uintmax_t{1} << 30;

// Lines like those of the example settings files: a description, numbers and flags.
constexpr std::string_view kLines =
    "Big circles swelling fast, with a turning palette\r\n"
    "MINR=40\r\nMAXR=160\r\nDR=3\r\nDX=2\r\nDY=3.5\r\nDC=0.2\r\n"
    "RC=YES\r\nDP=2\r\nX=160\r\nY=100\r\nR=60\r\nPON=YES\r\nCON=NO\r\n";

// A file in the temporary directory, removed with the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("velmora-bench-" + std::to_string(getpid()) + "-" + name)) {}
  ~TemporaryFile() { std::filesystem::remove(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string path() const { return path_.string(); }

  // `block` written again and again up to `size` bytes.
  void fill(std::string_view block, std::uintmax_t size) const {
    std::ofstream out(path_, std::ios::binary);
    for (std::uintmax_t written = 0; written < size; written += block.size()) out << block;
  }
  // `size` zero bytes, with no disk block behind them.
  void makeSparse(std::uintmax_t size) const {
    std::ofstream(path_).close();
    std::filesystem::resize_file(path_, size);
  }

 private:
  std::filesystem::path path_;
};

void readFile(const std::string& path) {
  Settings settings;
  setDefaults(settings);
  readSettings(settings, path);
  benchmark::DoNotOptimize(settings);
}

// The reader on `file` against four readings of `quarter`, a file like it of a quarter of its size.
void timeLinearity(benchmark::State& state, const std::string& what, const TemporaryFile& file,
                   const TemporaryFile& quarter) {
  readFile(file.path());  // now both are in the page cache
  readFile(quarter.path());
  timeSideBySide(
      state, {"settings reader, " + what, "four readings of a quarter of it", "<= 1.2"},
      [&] { readFile(file.path()); },
      [&] {
        for (int i = 0; i < 4; ++i) readFile(quarter.path());
      });
  const double bytes = static_cast<double>(std::filesystem::file_size(file.path()));
  state.counters["reader_MB_per_s"] = bytes / (state.counters["figure_ns"] * 1e-9) / 1e6;
}

void zeroBytesLinearity(benchmark::State& state) {
  const TemporaryFile file("zeros.txt");
  file.makeSparse(kZeroFileSize);
  const TemporaryFile quarter("zeros-quarter.txt");
  quarter.makeSparse(kZeroFileSize / 4);
  timeLinearity(state, "2 GiB sparse file of zero bytes", file, quarter);
}
BENCHMARK(zeroBytesLinearity)
    ->Name("settings/read_2GiB_of_zero_bytes_vs_a_quarter")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void linesLinearity(benchmark::State& state) {
  const TemporaryFile file("lines.txt");
  file.fill(kLines, kLinesFileSize);
  const TemporaryFile quarter("lines-quarter.txt");
  quarter.fill(kLines, kLinesFileSize / 4);
  timeLinearity(state, "1 GiB file of CR LF lines", file, quarter);
}
BENCHMARK(linesLinearity)
    ->Name("settings/read_1GiB_of_CR_LF_lines_vs_a_quarter")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void readerMemory(benchmark::State& state) {
  const TemporaryFile zeros("zeros.txt");
  zeros.makeSparse(kZeroFileSize);
  const TemporaryFile lines("lines.txt");
  lines.fill(kLines, kLinesFileSize);
  const TemporaryFile small("small.txt");
  small.fill("DX=2\r\n", 1);
  const auto peak = [](const TemporaryFile& file) {
    return static_cast<double>(peakMemoryKiB({VELMORA_RENDER, "--frames", "1", "--", file.path()}));
  };
  double ratio = 0;
  for (auto _ : state) ratio = std::max(peak(zeros), peak(lines)) / peak(small);
  state.counters["ratio"] = ratio;
  state.SetLabel(labelOf({"peak memory of velmora-render with the 2 GiB or the 1 GiB file",
                          "the same with a one-line file", "<= 1.1"}));
}
BENCHMARK(readerMemory)
    ->Name("settings/peak_memory_large_files_vs_one_line")
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The example's reading, start-up included, in milliseconds: the ratio is its time over 1 ms.
void exampleFile(benchmark::State& state) {
  const std::string example = std::string(VELMORA_EXAMPLES) + "/big-circles.txt";
  timeSideBySide(
      state,
      {"velmora-settings --values on examples/big-circles.txt, less the same process with "
       "--version, in ms",
       "1 ms", "<= 0.1"},
      [&] {
        runToEnd({VELMORA_SETTINGS, "--values", example});
      },
      [&] {
        runToEnd({VELMORA_SETTINGS, "--version"});
      });
  const double readingNs = state.counters["figure_ns"] - state.counters["limit_ns"];
  state.counters["reading_us"] = readingNs / 1e3;
  state.counters["ratio"] = readingNs / 1e6;
}
BENCHMARK(exampleFile)
    ->Name("settings/read_an_example_vs_1ms")
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// A line of a key `length` characters long that is no key, with an empty value.
std::string unknownKeyLine(std::size_t length) { return std::string(length, 'Q') + "=\r\n"; }

void longUnknownKeys(benchmark::State& state) {
  const TemporaryFile file("long-keys.txt");
  constexpr std::uintmax_t kHalf = 5'000'000;
  const std::string shortKeys = unknownKeyLine(1'000);
  const std::string longKeys = unknownKeyLine(32'766);
  {
    std::ofstream out(file.path(), std::ios::binary);
    for (std::uintmax_t written = 0; written < kHalf; written += shortKeys.size()) out << shortKeys;
    for (std::uintmax_t written = 0; written < kHalf; written += longKeys.size()) out << longKeys;
  }
  timeSideBySide(
      state,
      {"velmora-settings explaining 10 MB of 1,000- and 32,766-character unknown keys",
       "velmora-settings --values on the same file", "<= 20"},
      [&] {
        runToEnd({VELMORA_SETTINGS, file.path()});
      },
      [&] {
        runToEnd({VELMORA_SETTINGS, "--values", file.path()});
      });
}
BENCHMARK(longUnknownKeys)
    ->Name("settings/explain_long_unknown_keys_vs_values")
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
