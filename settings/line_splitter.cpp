#include "settings/line_splitter.h"

#include <algorithm>
#include <new>

#include "common/failure.h"

namespace velmora {
namespace {

constexpr int kEnd = -1;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;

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
