// Splits the bytes of a settings file into lines, as a stream: it never holds more than one line
// and a small buffer, however large the file.
//
//   LineSplitter lines(source);
//   std::string line;
//   while (lines.next(line)) use(line);
//
// - A line ends at a carriage return (13), and one line feed (10) right after it goes with it.
//   Any other line feed stays in the line, and so does a carriage return right after such a line
//   feed: a file whose lines end in bare line feeds is one single line.
// - Zero bytes are dropped, as if they were not there.
// - The file ends at its physical end, or at its first Ctrl-Z (26), after which nothing is read.
//
// Failures: a line longer than 32767 characters is "Illegal function call" as soon as its 32768th
// character arrives; "Out of string space" when memory runs out (both at Site::kSettingsLine).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velmora {

// Facts about the line last read, or being read when a failure stopped it.
struct LineFacts {
  std::uint64_t number = 0;     // counted from 1
  std::uint64_t lineFeeds = 0;  // line feeds that stayed in the line
  std::uint64_t zeroBytes = 0;  // zero bytes dropped from it
};

class LineSplitter {
 public:
  static constexpr std::size_t kLongestLine = 32767;

  // Fills the buffer with up to `size` bytes of the file and gives their number; 0 at its end.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit LineSplitter(Source source);

  // Reads the next line into `line`; false, with `line` untouched, when the file is at its end.
  bool next(std::string& line);

  const LineFacts& facts() const { return facts_; }
  // The offset of the next byte to read; at the end, of the Ctrl-Z that ended the file, or its
  // size.
  std::uint64_t offset() const { return offset_; }

 private:
  bool atEnd();
  void readLine(std::string& line);
  // The next byte, refilling the buffer; -1 at the physical end.
  int peek();
  void skipZeroBytes();

  Source source_;
  std::array<char, 64 * 1024> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t offset_ = 0;  // of buffer_[position_] in the file
  LineFacts facts_;
};

}  // namespace velmora
