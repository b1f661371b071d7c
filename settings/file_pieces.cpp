#include "settings/file_pieces.h"

#include <array>
#include <optional>

namespace velmora {
namespace {

constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

// The file's bytes from an offset on, one at a time, read a small block at a time.
class ByteCursor {
 public:
  ByteCursor(const SettingsFile& file, std::uint64_t offset) : file_(file), offset_(offset) {}

  // The byte at the cursor, or nothing at the end of the file.
  std::optional<char> peek() {
    if (position_ == filled_) {
      offset_ += filled_;
      filled_ = file_.readAt(block_.data(), block_.size(), offset_);
      position_ = 0;
      if (filled_ == 0) return std::nullopt;
    }
    return block_[position_];
  }
  void advance() { ++position_; }
  std::uint64_t offset() const { return offset_ + position_; }

 private:
  const SettingsFile& file_;
  std::array<char, 4096> block_{};
  std::uint64_t offset_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// The start of the line after the first carriage return in [from, to) that ends a line whatever
// came before it; nothing when there is none. `from` is at least 1: the byte before counts.
std::optional<std::uint64_t> lineStartIn(const SettingsFile& file, std::uint64_t from,
                                         std::uint64_t to) {
  ByteCursor bytes(file, from - 1);
  std::optional<char> previous = bytes.peek();
  if (!previous) return std::nullopt;
  bytes.advance();
  for (std::optional<char> c; bytes.offset() < to && (c = bytes.peek()); bytes.advance()) {
    if (*c == kCarriageReturn && *previous != kLineFeed && *previous != 0) {
      bytes.advance();
      while (bytes.peek() == char{0}) bytes.advance();
      if (bytes.peek() == kLineFeed) bytes.advance();
      return bytes.offset();
    }
    previous = c;
  }
  return std::nullopt;
}

// Where part k of `parts` near-equal parts of `size` bytes begins.
std::uint64_t partStart(std::uint64_t size, std::size_t parts, std::size_t k) {
  return k * (size / parts) + k * (size % parts) / parts;
}

}  // namespace

std::vector<std::uint64_t> pieceStarts(const SettingsFile& file, std::size_t parts) {
  std::vector<std::uint64_t> starts{0};
  const std::uint64_t size = file.size();
  for (std::size_t k = 1; k < parts; ++k) {
    const std::uint64_t from = partStart(size, parts, k);
    const std::uint64_t to = partStart(size, parts, k + 1);
    if (from == 0) continue;
    const std::optional<std::uint64_t> start = lineStartIn(file, from, to);
    if (start && *start > starts.back()) starts.push_back(*start);
  }
  return starts;
}

}  // namespace velmora
