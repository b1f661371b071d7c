/*
 * Turns a byte stream fed in blocks into lines. One byte of lookahead tells whether a line
 * remains; runs of ordinary bytes are then copied in bulk, while special bytes are decided case by
 * case. The lookahead refills the buffer when it is used up, so a run or a line ending may span
 * two blocks.
 */
#include "settings/line_splitter.h"

#include <new>

#include "common/failure.h"

namespace velmora {
namespace {

constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;

bool isSpecial(int b) { return b == kCarriageReturn || b == kLineFeed || b == 0 || b == kCtrlZ; }

[[noreturn]] void failOverLong() {
  throw Failure(ErrorCode::kIllegalFunctionCall, Site::kSettingsLine);
}

}  // namespace

LineSplitter::LineSplitter(Source source) : source_(std::move(source)) {}

bool LineSplitter::next(std::string& line) {
  const int c = peek();
  if (c == kEnd || c == kCtrlZ) return false;
  try {
    readLine(line);
  } catch (const std::bad_alloc&) {
    throw Failure(ErrorCode::kOutOfStringSpace, Site::kSettingsLine);
  }
  return true;
}

bool LineSplitter::refill() {
  filled_ = source_(buffer_.data(), kBlock);
  position_ = 0;
  return filled_ > 0;
}

void LineSplitter::skipZeroBytes() {
  // Loops because a count stops at the buffer's end, while the run may go on in the next block.
  while (peek() == 0) {
    const std::size_t skipped = countWhile([](char b) { return b == 0; });
    skip(skipped);
    zeroBytes_ += skipped;
  }
}

void LineSplitter::appendOrdinaryBytes(std::string& line) {
  const std::size_t count = countWhile([](char b) { return !isSpecial(b); });
  if (line.size() + count > kLongestLine) failOverLong();
  line.append(buffer_.data() + position_, count);
  skip(count);
}

void LineSplitter::readLine(std::string& line) {
  line.clear();
  bool afterLineFeed = false;
  for (int c = peek(); c != kEnd && c != kCtrlZ; c = peek()) {
    if (!isSpecial(c)) {
      appendOrdinaryBytes(line);
      afterLineFeed = false;
    } else if (c == 0) {
      // The line feed flag stays as it was, so in 10, 0, 13 the carriage return still belongs to
      // the line.
      skipZeroBytes();
    } else if (c == kCarriageReturn && !afterLineFeed) {
      skip(1);
      skipZeroBytes();
      if (peek() == kLineFeed) skip(1);
      return;
    } else {
      if (line.size() == kLongestLine) failOverLong();
      skip(1);
      line += static_cast<char>(c);
      afterLineFeed = c == kLineFeed;
    }
  }
}

}  // namespace velmora
