// Splits the bytes of a settings file into lines, as a stream: it never holds more than one line
// and a buffer of one block, however large the file.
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

class LineSplitter {
 public:
  static constexpr std::size_t kLongestLine = 32767;

  // Fills the buffer with up to `size` bytes of the file and gives their number; 0 at its end.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit LineSplitter(Source source);

  // Reads the next line into `line`, reusing its storage; false, with `line` untouched, when the
  // file is at its end.
  bool next(std::string& line);

  // The offset of the next byte to read; at the end, of the Ctrl-Z that ended the file, or its
  // size.
  std::uint64_t offset() const { return offset_; }
  // The zero bytes dropped so far.
  std::uint64_t zeroBytes() const { return zeroBytes_; }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr int kEnd = -1;

  void readLine(std::string& line);
  // The next byte, refilling the buffer when it is used up; kEnd at the physical end.
  int peek() {
    if (position_ == filled_ && !refill()) return kEnd;
    return static_cast<unsigned char>(buffer_[position_]);
  }
  bool refill();
  void skip(std::size_t count) {
    position_ += count;
    offset_ += count;
  }
  // How many bytes of the buffer from the current one on are `wanted`.
  template <typename Wanted>
  std::size_t countWhile(Wanted wanted) const {
    std::size_t end = position_;
    while (end < filled_ && wanted(buffer_[end])) ++end;
    return end - position_;
  }
  void skipZeroBytes();
  // Appends the bytes up to the next carriage return, line feed, zero byte or Ctrl-Z.
  void appendOrdinaryBytes(std::string& line);

  Source source_;
  std::array<char, kBlock> buffer_;  // not cleared: only the bytes read are used
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t offset_ = 0;  // of buffer_[position_] in the file
  std::uint64_t zeroBytes_ = 0;
};

}  // namespace velmora
