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
// `next(line, storage)` gives the same lines as a view: into the splitter's own buffer when the
// line lies wholly inside it and holds no line feed, zero byte or Ctrl-Z (the common case, found
// a block of bytes at a time), else into `storage`. The view is valid until the next call.
//
// Failures: a line longer than 32767 characters is "Illegal function call" as soon as its 32768th
// character arrives; "Out of string space" when memory runs out (both at Site::kSettingsLine).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
  // The same, without copying the line when it can be avoided.
  bool next(std::string_view& line, std::string& storage) {
    return takePlainLine(line) || nextCopied(line, storage);
  }

  const LineFacts& facts() const { return facts_; }
  // The offset of the next byte to read; at the end, of the Ctrl-Z that ended the file, or its
  // size.
  std::uint64_t offset() const { return offset_; }

 private:
  bool atEnd();
  void readLine(std::string& line);
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr std::size_t kNoWindow = ~std::size_t{0} - 2 * 64 * 1024;
  static constexpr std::size_t kWindow = 64;  // bytes whose special bytes `window_` marks

  // Takes the line that starts at the current position when it ends in the buffer with a
  // carriage return not followed by a zero byte and holds none of the other special bytes.
  bool takePlainLine(std::string_view& line) {
    const std::size_t special = findSpecial();
    if (special + 1 >= filled_ || buffer_[special] != '\r' || buffer_[special + 1] == 0) {
      return false;
    }
    const std::size_t length = special - position_;
    if (length > kLongestLine) return false;
    const std::size_t taken = length + (buffer_[special + 1] == '\n' ? 2 : 1);
    line = {buffer_.data() + position_, length};
    position_ += taken;
    offset_ += taken;
    facts_ = {.number = facts_.number + 1};
    return true;
  }
  // The position of the first special byte from the current one on; `filled_` when there is
  // none in the buffer, or none within about the longest line's length.
  std::size_t findSpecial() {
    for (std::size_t from = position_;;) {
      if (from - windowStart_ >= kWindow) {
        if (from >= filled_ || from - position_ > kLongestLine) return filled_;
        markWindow(from);
      }
      if (const std::uint64_t bits = window_ >> (from - windowStart_)) {
        return from + static_cast<std::size_t>(__builtin_ctzll(bits));
      }
      from = windowStart_ + kWindow;
    }
  }
  // Marks the special bytes of the window of bytes from `start` on, as far as the buffer is filled.
  void markWindow(std::size_t start);
  bool nextCopied(std::string_view& line, std::string& storage);
  // The next byte, refilling the buffer; -1 at the physical end.
  int peek();
  void skipZeroBytes();

  Source source_;
  std::array<char, kBlock + kWindow> buffer_{};  // a window may look past the block's end
  std::size_t windowStart_ = kNoWindow;
  std::uint64_t window_ = 0;  // bit i: buffer_[windowStart_ + i] is a special byte
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t offset_ = 0;  // of buffer_[position_] in the file
  LineFacts facts_;
};

}  // namespace velmora
