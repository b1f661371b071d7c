#include "settings/line_splitter.h"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/failure.h"

namespace velmora {
namespace {

constexpr int kEnd = -1;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;

// Bit i set when bytes[i] is a carriage return, line feed, zero byte or Ctrl-Z, for 64 bytes.
std::uint64_t specialBits(const char* bytes) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  for (int part = 0; part < 4; ++part) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_cmpeq_epi8(b, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(b, zero), _mm_cmpeq_epi8(b, ctrlZ)));
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
            << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const char b = bytes[i];
    const bool special = b == kCarriageReturn || b == kLineFeed || b == 0 || b == kCtrlZ;
    bits |= static_cast<std::uint64_t>(special) << i;
  }
#endif
  return bits;
}

}  // namespace

LineSplitter::LineSplitter(Source source) : source_(std::move(source)) {}

bool LineSplitter::next(std::string& line) {
  if (atEnd()) return false;
  try {
    readLine(line);
  } catch (const std::bad_alloc&) {
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
  return true;
}

bool LineSplitter::nextCopied(std::string_view& line, std::string& storage) {
  if (!next(storage)) return false;
  line = storage;
  return true;
}

void LineSplitter::markWindow(std::size_t start) {
  windowStart_ = start;
  window_ = specialBits(buffer_.data() + start);
  if (const std::size_t filled = filled_ - start; filled < kWindow) {
    window_ &= (std::uint64_t{1} << filled) - 1;
  }
}

bool LineSplitter::atEnd() {
  const int c = peek();
  return c == kEnd || c == kCtrlZ;
}

int LineSplitter::peek() {
  if (position_ == filled_) {
    filled_ = source_(buffer_.data(), kBlock);
    windowStart_ = kNoWindow;
    position_ = 0;
    if (filled_ == 0) return kEnd;
  }
  return static_cast<unsigned char>(buffer_[position_]);
}

void LineSplitter::skipZeroBytes() {
  while (peek() == 0) {
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + filled_;
    const char* nonZero = std::find_if(begin, end, [](char b) { return b != 0; });
    const auto skipped = static_cast<std::size_t>(nonZero - begin);
    position_ += skipped;
    offset_ += skipped;
    facts_.zeroBytes += skipped;
  }
}

void LineSplitter::readLine(std::string& line) {
  line.clear();
  facts_ = {.number = facts_.number + 1};
  bool afterLineFeed = false;
  for (;;) {
    skipZeroBytes();
    const int c = peek();
    if (c == kEnd || c == kCtrlZ) return;
    ++position_;
    ++offset_;
    if (c == kCarriageReturn && !afterLineFeed) {
      skipZeroBytes();
      if (peek() == kLineFeed) {
        ++position_;
        ++offset_;
      }
      return;
    }
    if (line.size() == kLongestLine)
      throw Failure(ErrorCode::kIllegalFunctionCall, Site::kSettingsLine);
    line += static_cast<char>(c);
    afterLineFeed = c == kLineFeed;
    if (afterLineFeed) ++facts_.lineFeeds;
  }
}

}  // namespace velmora
