// The LZW compression of a GIF image's pixels: the stream of variable-width codes that follows the
// image's code size, as bytes (without the GIF's division into blocks of 255).
//
//   LzwEncoder lzw;                        // kept from image to image: its table is made once
//   std::vector<std::uint8_t> codes;
//   const std::size_t length = lzw.compress(pixels, 8, codes);   // every pixel below 1 << 8
//
// Once the table of 4096 codes is full it is kept as long as it serves: a clear code starts a new
// table only when a stretch of pixels took more bits a pixel than the table's whole run had.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

class LzwEncoder {
 public:
  LzwEncoder();

  // Writes the codes of `pixels`, each below 1 << codeSize (codeSize 2...8), at the start of
  // `out`, which it enlarges as needed (and never shrinks, so that a buffer kept for the next
  // image is not filled anew); gives the number of bytes of codes.
  std::size_t compress(std::span<const std::uint8_t> pixels, int codeSize,
                       std::vector<std::uint8_t>& out);

 private:
  // The table of strings: (the code of a string, one more pixel) -> the code of the longer
  // string, at (pixel << 12 | code); 0 where there is none, as no string has code 0. One entry
  // for every pair, so that finding a string is one look.
  static std::size_t slot(int prefix, int pixel) {
    return static_cast<std::size_t>(pixel) << 12 | static_cast<std::size_t>(prefix);
  }
  // Empties the entries that the table's strings filled.
  void clear();

  std::vector<std::uint16_t> strings_;
  std::vector<std::uint32_t> filled_;  // the slots of the table's strings
};

}  // namespace velmora
