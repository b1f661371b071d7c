#include "pictures/lzw_encoder.h"

#include <array>

namespace velmora {
namespace {

constexpr int kLargestCode = 4095;
constexpr int kWidestCode = 12;
// Once the table is full, the pixels of each stretch whose codes are weighed against the table's
// whole run so far.
constexpr std::size_t kStretch = 1024;

// Packs codes of changing widths into bytes, lowest bit first, into room made beforehand.
class CodeWriter {
 public:
  explicit CodeWriter(std::uint8_t* out) : start_(out), out_(out) {}
  void put(int code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    written_ += static_cast<std::uint64_t>(width);
    while (count_ >= 8) {
      *out_++ = static_cast<std::uint8_t>(bits_);
      bits_ >>= 8;
      count_ -= 8;
    }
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
  std::uint64_t bits_ = 0;
  int count_ = 0;
  std::uint64_t written_ = 0;
};

// The table of strings: (the code of a string, one more pixel) -> the code of the longer string.
// Open addressing over entries of string and code in one word, each with the generation of the
// table it belongs to, so that a new generation empties the table at once.
class StringTable {
 public:
  // The code of the string (20 bits), or -1, remembering where it would go.
  int find(std::uint32_t key) {
    std::uint32_t slot = (key * 2654435761u) >> (32 - kBits);
    for (; generations_[slot] == generation_; slot = (slot + 1) & (kSize - 1)) {
      if (entries_[slot] >> 12 == key) return static_cast<int>(entries_[slot] & 0xFFF);
    }
    free_ = slot;
    return -1;
  }
  // Adds the string that `find` last did not find.
  void add(std::uint32_t key, int code) {
    generations_[free_] = generation_;
    entries_[free_] = key << 12 | static_cast<std::uint32_t>(code);
  }
  void clear() {
    if (++generation_ != 0) return;
    generations_.fill(0);  // the generations went round: every entry is old
    generation_ = 1;
  }

 private:
  static constexpr int kBits = 14;  // four times the codes, so that probes stay short
  static constexpr std::uint32_t kSize = 1u << kBits;
  std::array<std::uint32_t, kSize> entries_{};
  std::array<std::uint16_t, kSize> generations_{};
  std::uint16_t generation_ = 1;
  std::uint32_t free_ = 0;
};

}  // namespace

std::size_t compressLzw(std::span<const std::uint8_t> pixels, int codeSize,
                        std::vector<std::uint8_t>& out) {
  const int clearCode = 1 << codeSize;
  const int endCode = clearCode + 1;
  // No code is wider than 12 bits, and there is at most one for each pixel, one clear code for
  // each stretch and the first clear and the end.
  const std::size_t room = (pixels.size() * 2 + 4) * 12 / 8 + 1;
  if (out.size() < room) out.resize(room);
  CodeWriter writer(out.data());
  static thread_local StringTable table;
  table.clear();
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
  int prefix = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | pixels[i];
    const int found = table.find(key);
    if (found >= 0) {
      prefix = found;
      continue;
    }
    writer.put(prefix, width);
    prefix = pixels[i];
    if (next <= kLargestCode) {
      table.add(key, next);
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
      table.clear();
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
