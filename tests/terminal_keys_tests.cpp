/*
 * Checks how bytes from a terminal become PC keystrokes, and how a terminal's answer to a query
 * picks the picture mode. The key tests hand bytes and a time to a TerminalKeys, which puts
 * finished keystrokes into a KeystrokeBuffer and holds back an unfinished escape sequence until
 * more bytes come or expire() reaches its deadline. The tests pass the time in themselves, so none
 * of the key tests has to sleep. The mode tests give modeFromAnswer fixed strings, then run
 * askTerminal over two pipes with a thread playing the terminal.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "display/keystrokes.h"
#include "screens/terminal/terminal_keys.h"
#include "screens/terminal/terminal_query.h"

namespace velmora {
namespace {

struct BytesCase {
  const char* name;
  // A std::string, so that the zero byte of "\0"s survives; a plain "\0" literal would arrive here
  // as an empty string.
  std::string bytes;
  std::vector<std::string> keystrokes;
};

// GoogleTest finds this through the namespace of BytesCase and prints the case's name on a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

using namespace std::string_literals;

std::string ext(std::uint8_t code) { return extendedKeystroke(code); }

// Empties the buffer, oldest first, so a second call gives just what has come in since.
std::vector<std::string> taken(KeystrokeBuffer& buffer) {
  std::vector<std::string> keystrokes;
  while (auto keystroke = buffer.take()) keystrokes.push_back(*keystroke);
  return keystrokes;
}

// A hex escape swallows all hex digits after it, so ESC and the digit 1 stand in two literals:
// "\x1b1" would be one character out of range. In sequences such as "1;5D" the number after the
// semicolon is the modifier plus one: 2 is shift, 3 alt, 5 ctrl. Cases that expect nothing from a
// sequence may end in a plain key, such as x, to show that the bytes behind it are still read.
const BytesCase kBytes[] = {
    {"letters and digits", "aZ7", {"a", "Z", "7"}},
    {"tab and space", "\t ", {"\t", " "}},
    {"enter", "\r", {"\r"}},
    {"the terminal's backspace", "\x7f", {"\b"}},
    {"ctrl h backspace", "\b", {"\b"}},
    {"ctrl c is a keystroke", "\x03", {"\x03"}},
    {"ctrl z", "\x1a", {"\x1a"}},
    {"alt letter", "\x1bq", {ext(16)}},
    {"alt digit",
     "\x1b"
     "1\x1b!",
     {ext(120), ext(120)}},
    {"alt space is a space", "\x1b ", {" "}},
    {"the zero byte of ctrl space and ctrl 2 gives none", "\0"s, {}},
    {"alt with punctuation gives none", "\x1b,", {}},
    {"shift tab", "\x1b[Z", {ext(scan::kBackTab)}},
    {"xterm arrows",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {ext(scan::kUp), ext(scan::kDown), ext(scan::kRight), ext(scan::kLeft)}},
    {"application arrows", "\x1bOA\x1bOD", {ext(scan::kUp), ext(scan::kLeft)}},
    {"home and end",
     "\x1b[H\x1b[F\x1bOH\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {ext(scan::kHome), ext(scan::kEnd), ext(scan::kHome), ext(scan::kHome), ext(scan::kEnd),
      ext(scan::kHome), ext(scan::kEnd)}},
    {"editing keys",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {ext(scan::kInsert), ext(scan::kDelete), ext(scan::kPageUp), ext(scan::kPageDown)}},
    {"f1 to f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
    {"vt220 f1 and f5 to f12",
     "\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
     {ext(59), ext(63), ext(64), ext(68), ext(133), ext(134)}},
    {"linux console f1 and f5", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
    {"shift keeps an editing key and shifts a function key",
     "\x1b[1;2A\x1b[15;2~",
     {ext(scan::kUp), ext(88)}},
    {"ctrl and alt as a pc gives them",
     "\x1b[1;5D\x1b[5;5~\x1b[1;3P\x1b[24;5~",
     {ext(115), ext(132), ext(104), ext(138)}},
    {"ctrl or alt where a pc gives none", "\x1b[1;5A\x1b[1;3C\x1b[3;5~x", {"x"}},
    {"an answer to a query gives none", "\x1b[?62;4c\x1b_Gi=1;OK\x1b\\q", {"q"}},
    {"characters beyond ascii give none", "\xc3\xa9!", {"!"}},
    {"an esc before another", "\x1b\x1b[A", {"\x1b", ext(scan::kUp)}},
};

class TerminalBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(TerminalBytes, GiveThePcKeystrokes) {
  KeystrokeBuffer buffer;
  TerminalKeys keys;
  keys.take(GetParam().bytes, Clock::now(), buffer);
  EXPECT_EQ(taken(buffer), GetParam().keystrokes);
  // A deadline left over would mean that part of the input is still held back, even if the
  // keystrokes so far are right.
  EXPECT_FALSE(keys.deadline().has_value()) << "bytes still wait for the rest of a sequence";
}

INSTANTIATE_TEST_SUITE_P(Sequences, TerminalBytes, testing::ValuesIn(kBytes));

// Eight calls of one byte, all at the same instant: F5 is complete with the fifth byte and the up
// arrow with the eighth.
TEST(TerminalKeys, SequencesSplitAcrossReadsAreWholeKeys) {
  const std::string bytes = "\x1b[15~\x1b[A";
  KeystrokeBuffer buffer;
  TerminalKeys keys;
  const auto now = Clock::now();
  for (const char byte : bytes) keys.take(std::string(1, byte), now, buffer);
  EXPECT_EQ(taken(buffer), (std::vector<std::string>{ext(63), ext(scan::kUp)}));
}

TEST(TerminalKeys, AnEscAloneIsTheEscKeyOnlyOnceItsTimeIsUp) {
  KeystrokeBuffer buffer;
  TerminalKeys keys;
  const auto start = Clock::now();
  keys.take("\x1b", start, buffer);
  ASSERT_EQ(keys.deadline(), start + TerminalKeys::kEscapeWait);
  // Half the wait must release nothing; the second call, exactly at the deadline, must already
  // release the key.
  keys.expire(start + TerminalKeys::kEscapeWait / 2, buffer);
  EXPECT_TRUE(buffer.empty());
  keys.expire(start + TerminalKeys::kEscapeWait, buffer);
  EXPECT_EQ(taken(buffer), std::vector<std::string>{"\x1b"});
  EXPECT_FALSE(keys.deadline().has_value());
}

TEST(TerminalKeys, AnUnfinishedSequenceThatTimesOutIsEscAndItsCharacters) {
  KeystrokeBuffer buffer;
  TerminalKeys keys;
  const auto start = Clock::now();
  keys.take("\x1b[", start, buffer);
  keys.expire(start + TerminalKeys::kEscapeWait, buffer);
  // The held bytes come out one by one, as ESC and then "[", and not as an alt key.
  EXPECT_EQ(taken(buffer), (std::vector<std::string>{"\x1b", "["}));
}

TEST(TerminalKeys, KeysBeyondTheBuffersFifteenAreDropped) {
  KeystrokeBuffer buffer;
  TerminalKeys keys;
  keys.take(std::string(20, 'k'), Clock::now(), buffer);
  EXPECT_EQ(taken(buffer).size(), KeystrokeBuffer::kCapacity);
}

struct AnswerCase {
  const char* name;
  std::string answer;
  // Empty while the answer is unfinished, which tells the asker to go on reading; a mode once the
  // closing "c" of the attributes has come.
  std::optional<TerminalMode> mode;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// A 4 among the attributes means sixel, but as a whole number: 14 and 42 do not count. A kitty OK
// wins over the attributes, while a kitty error leaves the choice to them.
const AnswerCase kAnswers[] = {
    {"no answer yet", "", std::nullopt},
    {"attributes not finished", "\x1b[?62;4", std::nullopt},
    {"xterm as a vt340", "\x1b[?63;1;2;4;6;9;15;22c", TerminalMode::kSixel},
    {"sixel as the last attribute", "\x1b[?62;22;4c", TerminalMode::kSixel},
    {"no sixel", "\x1b[?1;2c", TerminalMode::kSymbols},
    {"a 4 inside another number", "\x1b[?64;14;42c", TerminalMode::kSymbols},
    {"kitty answers first", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", TerminalMode::kKitty},
    {"a kitty error is no kitty", "\x1b_Gi=31;ENOTSUP\x1b\\\x1b[?62;4c", TerminalMode::kSixel},
};

class TerminalAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswers, SayTheMode) {
  EXPECT_EQ(modeFromAnswer(GetParam().answer), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Queries, TerminalAnswers, testing::ValuesIn(kAnswers));

// Does nothing, but has to be a real handler: with SIG_IGN the signal would be thrown away and the
// wait never interrupted.
extern "C" void ignoreSignal(int) {}

// A resize (SIGWINCH, caught without SA_RESTART) while the program waits for the answer must not
// end the wait: the terminal's answer that follows still counts.
TEST(TerminalQuestion, ASignalDuringTheWaitDoesNotLoseTheAnswer) {
  // The empty braces leave sa_flags at 0, so SA_RESTART is off and a blocked call returns with
  // EINTR.
  struct sigaction action {};
  struct sigaction before {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
  std::array<int, 2> question{};
  std::array<int, 2> answer{};
  ASSERT_EQ(pipe(question.data()), 0);
  ASSERT_EQ(pipe(answer.data()), 0);
  // Taken before the thread starts, so that the signal goes to the thread that waits; one sent to
  // the whole process could be delivered to the other thread.
  const pthread_t asking = pthread_self();
  std::thread terminal([&] {
    std::array<char, 256> asked;
    EXPECT_GT(read(question[0], asked.data(), asked.size()), 0) << "no question came";
    // Gives the asker time to begin its wait after writing the question; the second pause lets the
    // signal break that wait before the answer is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pthread_kill(asking, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string_view attributes = "\x1b[?62;4c";
    EXPECT_EQ(write(answer[1], attributes.data(), attributes.size()),
              static_cast<ssize_t>(attributes.size()));
  });
  char term[] = "TERM=xterm";
  char* environment[] = {term, nullptr};
  std::string typed;
  const TerminalMode mode = askTerminal(answer[0], question[1], environment, typed);
  terminal.join();
  // Comes after the join, because the thread sends the signal: with the default action back in
  // place too early, SIGUSR1 would end the test program.
  sigaction(SIGUSR1, &before, nullptr);
  for (const int end : {question[0], question[1], answer[0], answer[1]}) close(end);
  EXPECT_EQ(mode, TerminalMode::kSixel);
}

}  // namespace
}  // namespace velmora
