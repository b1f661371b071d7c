// The LZW compression of a GIF image's pixels: the stream of variable-width codes that follows the
// image's code size, as bytes (without the GIF's division into blocks of 255).
//
//   std::vector<std::uint8_t> codes;
//   const std::size_t length = compressLzw(pixels, 8, codes);   // every pixel below 1 << 8
//
// Once the table of 4096 codes is full it is kept as long as it serves: a clear code starts a new
// table only when a stretch of pixels took more bits a pixel than the table's whole run had.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// Writes the codes of `pixels`, each below 1 << codeSize (codeSize 2...8), at the start of `out`,
// which it enlarges as needed (and never shrinks, so that a buffer kept for the next image is not
// filled anew); gives the number of bytes of codes.
std::size_t compressLzw(std::span<const std::uint8_t> pixels, int codeSize,
                        std::vector<std::uint8_t>& out);

}  // namespace velmora
