/*
 * Asks the terminal which graphics it takes and turns the reply into a mode. askTerminal writes
 * one question, then gathers reads into a single string and hands the whole of it to
 * modeFromAnswer after each read, until that gives a mode or the time is up. The input must
 * already be raw, since the reply ends in no newline. TERM decides only when no complete reply
 * came.
 */
#include "display/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "display/pacing.h"

namespace velmora {
namespace {

// A kitty graphics query for a one-pixel image (id 31), then the primary device attributes.
constexpr std::string_view kQuestion = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
constexpr std::string_view kKittyAnswer = "\x1b_Gi=31;OK";

std::string_view environmentValue(char** environment, std::string_view name) {
  for (char** entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The '=' must follow directly, so that TERM does not match an entry such as TERMINAL=x.
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return {};
}

}  // namespace

std::optional<TerminalMode> modeFromAnswer(std::string_view answer) {
  const std::size_t start = answer.find("\x1b[?");
  if (start == std::string_view::npos) return std::nullopt;
  // Without the closing 'c' the reply may still be arriving: nothing is decided yet, and the
  // caller reads on.
  const std::size_t end = answer.find('c', start);
  if (end == std::string_view::npos) return std::nullopt;
  // Looked for only ahead of the attributes, and before them in rank: a terminal with both
  // protocols gets kitty.
  if (answer.substr(0, start).find(kKittyAnswer) != std::string_view::npos) {
    return TerminalMode::kKitty;
  }
  // "ESC [ ? 62 ; 4 ; 22 c": the attributes after the terminal's class.
  std::string_view attributes = answer.substr(start + 3, end - start - 3);
  while (!attributes.empty()) {
    const std::size_t semicolon = attributes.find(';');
    // Whole items are compared: "62;4;22" fails on "62" and matches on "4", while "24" alone would
    // not.
    if (attributes.substr(0, semicolon) == "4") return TerminalMode::kSixel;
    if (semicolon == std::string_view::npos) break;
    attributes.remove_prefix(semicolon + 1);
  }
  return TerminalMode::kSymbols;
}

TerminalMode askTerminal(int input, int output, char** environment) {
  std::string answer;
  if (::write(output, kQuestion.data(), kQuestion.size()) ==
      static_cast<ssize_t>(kQuestion.size())) {
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    for (;;) {
      if (const auto mode = modeFromAnswer(answer)) return *mode;
      // Rounded up, so that a last fraction of a millisecond is still waited for.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      // A signal (the terminal resized as the program starts) ends a wait, not the question.
      pollfd readable{input, POLLIN, 0};
      const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      std::array<char, 256> bytes;
      const ssize_t count = ::read(input, bytes.data(), bytes.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      answer.append(bytes.data(), static_cast<std::size_t>(count));
    }
  }
  return environmentValue(environment, "TERM") == "xterm-kitty" ? TerminalMode::kKitty
                                                                : TerminalMode::kSymbols;
}

}  // namespace velmora
