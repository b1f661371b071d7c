#include "screens/terminal/terminal_query.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string>

#include "display/pacing.h"

namespace velmora {
namespace {

// A kitty graphics query for a one-pixel image (id 31), then the primary device attributes.
constexpr std::string_view kKittyQuestion = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kAttributesQuestion = "\x1b[c";
constexpr std::string_view kKittyAnswer = "\x1b_Gi=31;OK";
constexpr std::string_view kAttributesAnswer = "\x1b[?";
// The device status report of the cursor's position.
constexpr std::string_view kWhereIsTheCursor = "\x1b[6n";

// Writes `question` to `output` and gathers what `input` answers until `complete` says it holds
// the answer, or kAnswerWait has passed: the bytes that came.
std::string ask(int input, int output, std::string_view question,
                bool (*complete)(std::string_view)) {
  std::string answer;
  if (::write(output, question.data(), question.size()) != static_cast<ssize_t>(question.size())) {
    return answer;
  }
  const Clock::time_point deadline = Clock::now() + kAnswerWait;
  while (!complete(answer)) {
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
  return answer;
}

// The column (from 0) in the bytes of a cursor position report, once they hold one.
std::optional<int> columnFromAnswer(std::string_view answer) {
  // "ESC [ row ; column R", the column counted from 1.
  const std::size_t start = answer.find("\x1b[");
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t semicolon = answer.find(';', start);
  const std::size_t end = answer.find('R', start);
  if (semicolon == std::string_view::npos || end == std::string_view::npos || end < semicolon) {
    return std::nullopt;
  }
  int column = 0;
  const char* first = answer.data() + semicolon + 1;
  const char* last = answer.data() + end;
  const auto [stop, error] = std::from_chars(first, last, column);
  if (error != std::errc() || stop != last || column < 1) return std::nullopt;
  return column - 1;
}

// Whether the terminal is a multiplexer's, which shows an application program command (the
// kitty query) as its window title.
bool insideMultiplexer(char** environment) {
  const std::string_view term = environmentValue(environment, "TERM");
  return !environmentValue(environment, "TMUX").empty() ||
         !environmentValue(environment, "STY").empty() || term.starts_with("tmux") ||
         term.starts_with("screen");
}

// Where the reply that starts at `start` ends: after the attributes' 'c', or after the string
// terminator of a kitty reply; npos while it is not complete.
std::size_t replyEnd(std::string_view read, std::size_t start) {
  if (read.substr(start).starts_with(kAttributesAnswer)) {
    const std::size_t end = read.find_first_not_of("0123456789;", start + kAttributesAnswer.size());
    return end != std::string_view::npos && read[end] == 'c' ? end + 1 : std::string_view::npos;
  }
  const std::size_t end = read.find("\x1b\\", start);
  return end == std::string_view::npos ? end : end + 2;
}

}  // namespace

std::string_view environmentValue(char** environment, std::string_view name) {
  for (char** entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return {};
}

std::string keysBesideAnswer(std::string_view read) {
  std::string keys;
  while (!read.empty()) {
    const std::size_t attributes = read.find(kAttributesAnswer);
    const std::size_t kitty = read.find("\x1b_G");
    const std::size_t start = std::min(attributes, kitty);
    const std::size_t end = start == std::string_view::npos ? start : replyEnd(read, start);
    if (end == std::string_view::npos) break;
    keys += read.substr(0, start);
    read.remove_prefix(end);
  }
  keys += read;
  return keys;
}

std::optional<TerminalMode> modeFromAnswer(std::string_view answer) {
  const std::size_t start = answer.find("\x1b[?");
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = answer.find('c', start);
  if (end == std::string_view::npos) return std::nullopt;
  if (answer.substr(0, start).find(kKittyAnswer) != std::string_view::npos) {
    return TerminalMode::kKitty;
  }
  // "ESC [ ? 62 ; 4 ; 22 c": the attributes after the terminal's class.
  std::string_view attributes = answer.substr(start + 3, end - start - 3);
  while (!attributes.empty()) {
    const std::size_t semicolon = attributes.find(';');
    if (attributes.substr(0, semicolon) == "4") return TerminalMode::kSixel;
    if (semicolon == std::string_view::npos) break;
    attributes.remove_prefix(semicolon + 1);
  }
  return TerminalMode::kSymbols;
}

TerminalMode askTerminal(int input, int output, char** environment, std::string& typed) {
  std::string question(kAttributesQuestion);
  if (!insideMultiplexer(environment)) question.insert(0, kKittyQuestion);
  const std::string answer = ask(input, output, question, [](std::string_view text) {
    return modeFromAnswer(text).has_value();
  });
  typed += keysBesideAnswer(answer);
  if (const auto mode = modeFromAnswer(answer)) return *mode;
  return environmentValue(environment, "TERM") == "xterm-kitty" ? TerminalMode::kKitty
                                                                : TerminalMode::kSymbols;
}

std::optional<TextCursor> terminalCursor(int fd) {
  if (::isatty(fd) != 1) return std::nullopt;
  // A process outside the foreground of its controlling terminal would be stopped for reading it.
  const pid_t foreground = ::tcgetpgrp(fd);
  if (foreground != -1 && foreground != ::getpgrp()) return std::nullopt;
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  // The answer comes on the terminal's input, which `fd` (opened for writing) may not read.
  const char* name = ::ttyname(fd);
  const int terminal = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (terminal < 0) return std::nullopt;
  std::optional<int> column;
  termios saved{};
  if (::tcgetattr(terminal, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    ::tcsetattr(terminal, TCSANOW, &quiet);
    column = columnFromAnswer(ask(terminal, terminal, kWhereIsTheCursor, [](std::string_view text) {
      return columnFromAnswer(text).has_value();
    }));
    ::tcsetattr(terminal, TCSANOW, &saved);
  }
  ::close(terminal);
  if (!column) return std::nullopt;
  return TextCursor{*column, size.ws_col};
}

}  // namespace velmora
