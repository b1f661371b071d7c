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

bool isSpecial(char b) { return b == kCarriageReturn || b == kLineFeed || b == 0 || b == kCtrlZ; }

// The first carriage return, line feed, zero byte or Ctrl-Z in [begin, end); `end` when none.
const char* findSpecial(const char* begin, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  for (; end - begin >= 16; begin += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, ctrlZ)));
    if (const int mask = _mm_movemask_epi8(hits)) return begin + __builtin_ctz(mask);
  }
#endif
  return std::find_if(begin, end, isSpecial);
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

bool LineSplitter::next(std::string_view& line, std::string& storage) {
  if (atEnd()) return false;
  if (takePlainLine(line)) return true;
  next(storage);
  line = storage;
  return true;
}

bool LineSplitter::takePlainLine(std::string_view& line) {
  const char* begin = buffer_.data() + position_;
  const char* end = buffer_.data() + filled_;
  const char* special = findSpecial(begin, end);
  if (end - special < 2 || *special != kCarriageReturn || special[1] == 0) return false;
  const auto length = static_cast<std::size_t>(special - begin);
  if (length > kLongestLine) return false;
  const std::size_t taken = length + (special[1] == kLineFeed ? 2 : 1);
  position_ += taken;
  offset_ += taken;
  facts_ = {.number = facts_.number + 1};
  line = {begin, length};
  return true;
}

bool LineSplitter::atEnd() {
  const int c = peek();
  return c == kEnd || c == kCtrlZ;
}

int LineSplitter::peek() {
  if (position_ == filled_) {
    filled_ = source_(buffer_.data(), buffer_.size());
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
