// Bytes handed to the line splitter as a file would hand them, in reads of at most `chunk` bytes.
//
//   LineSplitter lines(bytesSource(bytes, 7));
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "settings/line_splitter.h"

namespace velmora {

inline LineSplitter::Source bytesSource(std::string bytes, std::size_t chunk) {
  return [bytes = std::move(bytes), chunk, at = std::size_t{0}](char* buffer,
                                                                std::size_t size) mutable {
    const std::size_t count = std::min({size, chunk, bytes.size() - at});
    std::memcpy(buffer, bytes.data() + at, count);
    at += count;
    return count;
  };
}

}  // namespace velmora
