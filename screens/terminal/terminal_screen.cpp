#include "screens/terminal/terminal_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string_view>

#include "display/pacing.h"
#include "screens/terminal/output_cut.h"
#include "screens/terminal/terminal_colours.h"
#include "screens/terminal/terminal_query.h"
#include "system/quit_signals.h"

extern char** environ;

namespace velmora {
namespace {

// Alternate screen, cursor hidden, line wrap off; and back.
constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr std::string_view kGiveScreen = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// What an end forced by a quit signal writes, not knowing where the picture's bytes stopped: a
// string terminator ends an image or cancels a control sequence, and is nothing otherwise.
constexpr std::string_view kForcedGiveScreen = "\x1b\\\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kForcedGiveKittyScreen =
    "\x1b\\\x1b_Gm=0\x1b\\\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// Cleared to black, the colour around the picture, whatever the terminal's own background: the
// 256-colour cube's, or colour 0 in a terminal of 16 or 8.
constexpr std::string_view kClear = "\x1b[0;48;5;16m\x1b[2J";
constexpr std::string_view kClearFewColours = "\x1b[0;40m\x1b[2J";
// The most cells drawn, whatever size the terminal reports: beyond a cell a screen pixel they add
// only cost.
constexpr int kMostColumns = kScreenWidth;
constexpr int kMostRows = kScreenHeight;
// How long the last bytes may take to reach a terminal at the end before we give up on it.
constexpr std::chrono::milliseconds kLastWrite(1000);
// A symbol no picture cell has: after a clear every cell is written.
constexpr Cell kUnknownCell{0, -1, -1};
// A cell's size in pixels when the terminal does not tell it.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void noteResize(int) { resized = 1; }
extern "C" void noteStop(int) { stopAsked = 1; }

void catchSignal(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// A stop from the shell (Ctrl+Z's signal, which the raw terminal does not send itself) is caught,
// unless the program was started with it ignored, as a shell without job control does.
void catchStop() {
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
    catchSignal(SIGTSTP, noteStop);
  }
}

// Raw input: bytes as they are typed, no echo, no line editing, no signals from keys, no flow
// control; output untouched.
termios rawInput(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

void writeWhole(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string HeldText::release() {
  holding_ = false;
  return std::exchange(held_, {});
}

void HeldText::take(std::string_view bytes) {
  if (holding_) {
    held_.append(bytes);
  } else {
    write_(bytes);
  }
}

TerminalScreen::TerminalScreen(const Screen& screen, const TerminalOptions& options)
    : screen_(screen), options_(options) {}

TerminalScreen::~TerminalScreen() { leaveMode(); }

bool TerminalScreen::enterMode() {
  termios input{};
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return false;
  if (tcgetattr(STDIN_FILENO, &input) != 0) return false;
  const std::optional<CellColours> colours = terminalColours(environ);
  if (!colours) return false;
  // A descriptor of our own, so that not blocking on it changes nothing for the shell.
  const char* name = ttyname(STDOUT_FILENO);
  output_ = name == nullptr ? -1 : ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (output_ < 0) return false;
  takeInput(input);
  catchSignal(SIGWINCH, noteResize);
  catchStop();

  if (!terminal_) terminal_ = detectTerminal(environ);
  mode_ = options_.mode ? *options_.mode : askTerminal(STDIN_FILENO, output_, environ, typedAhead_);
  if (mode_ == TerminalMode::kSymbols) {
    picture_.emplace(*colours);
    addMissingSequences(terminal_.get());
  } else {
    pixels_.emplace(mode_, terminal_.get());
  }
  armForcedEnd();  // again, now that the mode says how an image is ended
  held_.hold();
  showPicture();
  return true;
}

void TerminalScreen::leaveMode() {
  // The input modes first: they take no time, while a terminal that takes no output holds
  // leavePicture up to kLastWrite, longer than a quit signal leaves the program.
  giveInputBack();
  leavePicture();
  nothingToGiveBack();
  if (output_ >= 0) {
    ::close(output_);
    output_ = -1;
  }
}

void TerminalScreen::leavePicture() {
  if (!showingPicture_) return;
  showingPicture_ = false;
  dropUnsentPicture();
  writeAll(std::string(kGiveScreen) + held_.release());
}

// Raw input, from the shell's modes; and what an end forced by a quit signal gives back.
void TerminalScreen::takeInput(const termios& shells) {
  savedInput_ = shells;
  const termios raw = rawInput(shells);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  armForcedEnd();
}

void TerminalScreen::armForcedEnd() {
  giveBackOnForcedEnd(STDIN_FILENO, *savedInput_, output_,
                      mode_ == TerminalMode::kKitty ? kForcedGiveKittyScreen : kForcedGiveScreen);
}

void TerminalScreen::giveInputBack() {
  if (!savedInput_) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &*savedInput_);
  savedInput_.reset();
}

void TerminalScreen::showPicture() {
  showingPicture_ = true;
  writeAll(kTakeScreen);
  measure();
  damaged_ = true;
}

// While the terminal is ours, text is written as pictures are, so that a terminal that takes
// nothing does not hold the program for ever.
void TerminalScreen::writeText(std::string_view bytes) {
  if (output_ >= 0) {
    writeAll(bytes);
  } else {
    writeWhole(STDOUT_FILENO, bytes);
  }
}

// The picture's bytes the terminal has not taken go, but for the end of what it took.
void TerminalScreen::dropUnsentPicture() {
  waiting_.replace(waitingFrom_, std::string::npos, endOfCut(waiting_, waitingFrom_));
}

// Gives the terminal back, stops as the signal would have stopped the program, and once it goes
// on (SIGCONT) takes the terminal again, as the shell left it, and paints the picture anew.
void TerminalScreen::suspend() {
  stopAsked = 0;
  const bool showing = showingPicture_;
  giveInputBack();
  if (showing) {
    dropUnsentPicture();
    writeAll(kGiveScreen);
  }
  nothingToGiveBack();
  catchSignal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  catchSignal(SIGTSTP, noteStop);
  termios input{};
  if (tcgetattr(STDIN_FILENO, &input) != 0) {
    closed_ = true;
    return;
  }
  takeInput(input);
  if (showing) showPicture();
}

void TerminalScreen::refresh() {
  if (stopAsked != 0 && savedInput_) suspend();
  if (!showingPicture_ || closed_) return;
  flush();
  if (waitingFrom_ < waiting_.size()) return;
  if (resized != 0) {
    // Everything again, even at the size it had: a terminal that shrank and grew back between
    // two looks dropped what its smaller size cut off.
    resized = 0;
    measure();
    damaged_ = true;
  }
  if (!damaged_ && screen_.revision == shownRevision_) return;
  paint();
  flush();
}

void TerminalScreen::measure() {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    size.ws_col = 80;
    size.ws_row = 24;
  }
  // Cells of 8 x 16 pixels unless the terminal tells their size.
  const bool told = size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row;
  cellWidth_ = told ? size.ws_xpixel / size.ws_col : kCellWidth;
  cellHeight_ = told ? size.ws_ypixel / size.ws_row : kCellHeight;
  const int columns = std::min<int>(size.ws_col, kMostColumns);
  const int rows = std::min<int>(size.ws_row, kMostRows);
  if (pixels_) {
    // The last row stays free: an image that reached it would make the terminal scroll.
    frame_ = letterbox(columns, std::max(rows - 1, 1), cellWidth_, cellHeight_);
    frame_.rows = rows;
  } else if (told) {
    frame_ = letterbox(columns, rows, static_cast<long long>(size.ws_xpixel) * size.ws_row,
                       static_cast<long long>(size.ws_ypixel) * size.ws_col);
  } else {
    frame_ = letterbox(columns, rows, kCellWidth, kCellHeight);
  }
  frame_.originColumn = (size.ws_col - columns) / 2;
  frame_.originRow = (size.ws_row - rows) / 2;
}

void TerminalScreen::paint() {
  if (damaged_) {
    const bool fewColours = picture_ && (picture_->colours() == CellColours::k16 ||
                                         picture_->colours() == CellColours::k8);
    waiting_ += fewColours ? kClearFewColours : kClear;
    writer_.cleared(frame_, kUnknownCell);
    if (pixels_) pixels_->restart();
    damaged_ = false;
  }
  if (pixels_) {
    pixels_->paint(screen_, frame_, cellWidth_, cellHeight_, waiting_);
  } else {
    picture_->paint(screen_, frame_, cells_);
    writer_.write(cells_, terminal_.get(), picture_->colours(), waiting_);
  }
  shownRevision_ = screen_.revision;
}

void TerminalScreen::flush() {
  while (waitingFrom_ < waiting_.size() && !closed_) {
    const ssize_t written =
        ::write(output_, waiting_.data() + waitingFrom_, waiting_.size() - waitingFrom_);
    if (written > 0) {
      waitingFrom_ += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      closed_ = true;
    }
  }
  waiting_.clear();
  waitingFrom_ = 0;
}

// Writes `bytes` after what waits, waiting for the terminal to take them, but not for ever.
void TerminalScreen::writeAll(std::string_view bytes) {
  waiting_ += bytes;
  const auto deadline = Clock::now() + kLastWrite;
  for (;;) {
    flush();
    if (waiting_.empty() || closed_) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd writable{output_, POLLOUT, 0};
    if (poll(&writable, 1, static_cast<int>(left.count())) > 0 &&
        (writable.revents & (POLLHUP | POLLERR)) != 0) {
      closed_ = true;  // hung up: writes would only be refused
    }
  }
  waiting_.clear();
  waitingFrom_ = 0;
}

}  // namespace velmora
