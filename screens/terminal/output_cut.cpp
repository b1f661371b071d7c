#include "screens/terminal/output_cut.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr char kEscape = '\x1b';
constexpr std::string_view kStringTerminator = "\x1b\\";
// The last chunk of a kitty transfer, empty: the terminal drops the image and takes what follows
// as text again.
constexpr std::string_view kKittyTransferEnd = "\x1b_Gm=0\x1b\\";

// A terminal's parser, reduced to what tells whether a sequence is open.
class Parser {
 public:
  enum class State { kText, kEscape, kControl, kString, kStringEscape };

  void take(char byte) {
    const auto c = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::kText:
        if (byte == kEscape) {
          state_ = State::kEscape;
        } else if (c >= 0xC0) {
          characterLeft_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        } else if (c >= 0x80 && characterLeft_ > 0) {
          --characterLeft_;
        } else {
          characterLeft_ = 0;
        }
        return;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kControl;
        } else if (byte == 'P' || byte == '_' || byte == ']' || byte == '^' || byte == 'X') {
          state_ = State::kString;
          string_.assign(1, byte);
        } else if (c < 0x20 || c > 0x2F) {
          state_ = State::kText;  // a two-byte sequence, or one with intermediates, ended
        }
        return;
      case State::kControl:
        if (c >= 0x40 && c <= 0x7E) state_ = State::kText;
        return;
      case State::kString:
        if (byte == kEscape) {
          state_ = State::kStringEscape;
        } else if (byte == '\a' && string_[0] == ']') {
          state_ = State::kText;
        } else if (string_.size() < kKeptOfString) {
          string_ += byte;
        }
        return;
      case State::kStringEscape:
        state_ = State::kText;
        if (byte == '\\') {
          endString();
        } else {
          state_ = State::kEscape;  // the string was cut short by another sequence
          take(byte);
        }
        return;
    }
  }

  State state() const { return state_; }
  bool inCharacter() const { return state_ == State::kText && characterLeft_ > 0; }
  // Whether a kitty transfer waits for more chunks, or would once the open string is ended.
  bool transferOpen() const { return transferOpen_ || (inString() && kittyString()); }
  bool inString() const { return state_ == State::kString || state_ == State::kStringEscape; }

 private:
  // Enough of a string to hold a kitty command's keys.
  static constexpr std::size_t kKeptOfString = 64;

  bool kittyString() const { return string_.starts_with("_G"); }

  void endString() {
    if (!kittyString()) return;
    // "m=1" among the keys before the payload: more chunks follow.
    const std::string_view keys = std::string_view(string_).substr(2, string_.find(';') - 2);
    transferOpen_ = false;
    for (std::size_t at = 0; at <= keys.size();) {
      const std::size_t comma = std::min(keys.find(',', at), keys.size());
      if (keys.substr(at, comma - at) == "m=1") transferOpen_ = true;
      at = comma + 1;
    }
  }

  State state_ = State::kText;
  int characterLeft_ = 0;  // continuation bytes of a character still to come
  std::string string_;     // the open string's introducer and first bytes
  bool transferOpen_ = false;
};

}  // namespace

std::string endOfCut(std::string_view bytes, std::size_t sent) {
  Parser parser;
  for (std::size_t at = 0; at < sent; ++at) parser.take(bytes[at]);
  // The rest of a control sequence or a character is short: it is sent as it is.
  std::string end;
  for (std::size_t at = sent; at < bytes.size() && !parser.inString() &&
                              (parser.inCharacter() || parser.state() == Parser::State::kEscape ||
                               parser.state() == Parser::State::kControl);
       ++at) {
    end += bytes[at];
    parser.take(bytes[at]);
  }
  // An image is not: it is ended where it was cut.
  const bool transferOpen = parser.transferOpen();
  if (parser.state() == Parser::State::kStringEscape) {
    end += '\\';
  } else if (parser.state() == Parser::State::kString) {
    end += kStringTerminator;
  }
  if (transferOpen) end += kKittyTransferEnd;
  return end;
}

}  // namespace velmora
