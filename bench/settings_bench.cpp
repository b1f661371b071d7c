// The settings reader on a 64 MiB settings file with CR LF line ends, already in the page cache,
// against a bare read() loop over the same file: its throughput must be at least a third of the
// loop's, that is, it may take at most three times as long. And its memory stays flat: the
// program started with that file peaks no higher than started with a file of one line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "processes.h"
#include "settings/settings_reader.h"
#include "side_by_side.h"

namespace velmora::bench {
namespace {

constexpr std::uintmax_t kFileSize = 64ull << 20;

// Lines like those of the example settings files: a description, numbers and flags.
constexpr std::string_view kBlock =
    "Big circles swelling fast, with a turning palette\r\n"
    "MINR=40\r\nMAXR=160\r\nDR=3\r\nDX=2\r\nDY=3.5\r\nDC=0.2\r\n"
    "RC=YES\r\nDP=2\r\nX=160\r\nY=100\r\nR=60\r\nPON=YES\r\nCON=NO\r\n";

// A settings file in the temporary directory, removed with the object.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& name, std::string_view block, std::uintmax_t size)
      : path_(std::filesystem::temp_directory_path() /
              ("velmora-bench-" + std::to_string(getpid()) + "-" + name)) {
    std::ofstream out(path_, std::ios::binary);
    for (std::uintmax_t written = 0; written < size; written += block.size()) out << block;
  }
  ~TemporaryFile() { std::filesystem::remove(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Reads the whole file with read() into a buffer as large as the reader's, and throws it away.
void readBare(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  static std::array<char, 64 * 1024> buffer;
  while (::read(descriptor, buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
  ::close(descriptor);
}

void readerThroughput(benchmark::State& state) {
  const TemporaryFile file("settings.txt", kBlock, kFileSize);
  readBare(file.path());  // now it is in the page cache
  timeSideBySide(
      state,
      {"settings reader, 64 MiB CR LF file in the page cache", "bare read() loop over the file",
       "<= 3"},
      [&] {
        Settings settings;
        setDefaults(settings);
        readSettings(settings, file.path());
        benchmark::DoNotOptimize(settings);
      },
      [&] { readBare(file.path()); });
}
BENCHMARK(readerThroughput)
    ->Name("settings/read_64MiB_vs_bare_read_loop")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void readerMemory(benchmark::State& state) {
  const TemporaryFile large("large.txt", kBlock, kFileSize);
  const TemporaryFile small("small.txt", "DX=2\r\n", 1);
  const auto peak = [](const TemporaryFile& file) {
    return static_cast<double>(peakMemoryKiB({VELMORA_RENDER, "--frames", "1", "--", file.path()}));
  };
  double ratio = 0;
  for (auto _ : state) ratio = peak(large) / peak(small);
  state.counters["ratio"] = ratio;
  state.SetLabel(labelOf({"peak memory of velmora-render with the 64 MiB settings file",
                          "the same with a one-line file", "<= 1.1"}));
}
BENCHMARK(readerMemory)
    ->Name("settings/peak_memory_64MiB_vs_one_line")
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
