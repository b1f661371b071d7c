#include "pictures/lzw_encoder.h"

namespace velmora {
namespace {

constexpr int kLargestCode = 4095;
constexpr int kWidestCode = 12;
// Once the table is full, the pixels of each stretch whose codes are weighed against the table's
// whole run so far.
constexpr std::size_t kStretch = 1024;

// Packs codes of changing widths into bytes, lowest bit first, into room made beforehand (and 2
// bytes more).
class CodeWriter {
 public:
  explicit CodeWriter(std::uint8_t* out) : start_(out), out_(out) {}
  // The bits not yet written whole are at most 7 + 12: each code stores the 3 bytes they fill and
  // moves on by those it completed, the same work for every code.
  void put(int code, int width) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    written_ += static_cast<std::uint64_t>(width);
    out_[0] = static_cast<std::uint8_t>(bits_);
    out_[1] = static_cast<std::uint8_t>(bits_ >> 8);
    out_[2] = static_cast<std::uint8_t>(bits_ >> 16);
    const int completed = count_ / 8;
    out_ += completed;
    bits_ >>= completed * 8;
    count_ -= completed * 8;
  }
  // The bytes written, the last one completed.
  std::size_t finish() {
    if (count_ > 0) *out_++ = static_cast<std::uint8_t>(bits_);
    return static_cast<std::size_t>(out_ - start_);
  }
  std::uint64_t written() const { return written_; }

 private:
  std::uint8_t* start_;
  std::uint8_t* out_;
  std::uint32_t bits_ = 0;
  int count_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace

LzwEncoder::LzwEncoder() : strings_(slot(0, 256)) { filled_.reserve(kLargestCode + 1); }

void LzwEncoder::clear() {
  for (const std::uint32_t at : filled_) strings_[at] = 0;
  filled_.clear();
}

std::size_t LzwEncoder::compress(std::span<const std::uint8_t> pixels, int codeSize,
                                 std::vector<std::uint8_t>& out) {
  const int clearCode = 1 << codeSize;
  const int endCode = clearCode + 1;
  // No code is wider than 12 bits, and there is at most one for each pixel, one clear code for
  // each stretch and the first clear and the end.
  const std::size_t room = (pixels.size() * 2 + 4) * 12 / 8 + 1 + 2;
  if (out.size() < room) out.resize(room);
  CodeWriter writer(out.data());
  clear();
  int next = endCode + 1;
  int width = codeSize + 1;
  writer.put(clearCode, width);
  if (pixels.empty()) {
    writer.put(endCode, width);
    return writer.finish();
  }
  // Since when the table has served (pixel and bits written), its bits a pixel over that time
  // once it is full, and where the current stretch began.
  std::size_t tableStart = 0;
  std::uint64_t tableBits = 0;
  double tableCost = 0;
  std::size_t stretchStart = 0;
  std::uint64_t stretchBits = 0;
  const auto cost = [&](std::size_t from, std::uint64_t bits, std::size_t i) {
    return static_cast<double>(writer.written() - bits) / static_cast<double>(i - from);
  };
  // The table and the pixels through pointers of their own: the bytes the writer stores might
  // otherwise alias the members, which would then be loaded anew for every pixel.
  std::uint16_t* const strings = strings_.data();
  const std::uint8_t* const pixel = pixels.data();
  int prefix = pixel[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::size_t at = slot(prefix, pixel[i]);
    if (strings[at] != 0) {
      prefix = strings[at];
      continue;
    }
    writer.put(prefix, width);
    prefix = pixel[i];
    if (next <= kLargestCode) {
      strings[at] = static_cast<std::uint16_t>(next);
      filled_.push_back(static_cast<std::uint32_t>(at));
      if (next == (1 << width) && width < kWidestCode) ++width;
      if (++next > kLargestCode) {
        tableCost = cost(tableStart, tableBits, i);
        stretchStart = i;
        stretchBits = writer.written();
      }
      continue;
    }
    if (i - stretchStart < kStretch) continue;
    if (cost(stretchStart, stretchBits, i) > tableCost) {
      // The strings of the full table no longer fit the pixels: a new table.
      writer.put(clearCode, width);
      clear();
      next = endCode + 1;
      width = codeSize + 1;
      tableStart = i;
      tableBits = writer.written();
    }
    stretchStart = i;
    stretchBits = writer.written();
  }
  writer.put(prefix, width);
  writer.put(endCode, width);
  return writer.finish();
}

}  // namespace velmora
