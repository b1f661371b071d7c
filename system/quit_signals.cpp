#include "system/quit_signals.h"

#include <pthread.h>
#include <semaphore.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

// How long the program has to end on its own after a quit signal: leaving the mode takes a small
// part of it.
constexpr std::chrono::seconds kGrace(1);

volatile std::sig_atomic_t signalled = 0;
sem_t quitting;

// The terminal to give back: written by the program's thread while `armed` is false.
struct GiveBack {
  int input = -1;
  termios modes{};
  int output = -1;
  std::array<char, kMostGivenBack> bytes{};
  std::size_t size = 0;
};
GiveBack giveBack;
std::atomic<bool> armed{false};

void giveTerminalBack() {
  if (!armed.load()) return;
  tcsetattr(giveBack.input, TCSANOW, &giveBack.modes);
  if (giveBack.output < 0) return;
  // As much as the terminal takes at once: the program ends whether or not it took it all.
  while (::write(giveBack.output, giveBack.bytes.data(), giveBack.size) < 0 && errno == EINTR) {
  }
}

extern "C" void noteQuitSignal(int) {
  signalled = 1;
  sem_post(&quitting);
}

// Waits for the first quit signal, then gives the program its grace to end.
void endWhateverWaits() {
  while (sem_wait(&quitting) != 0) {
  }
  std::this_thread::sleep_for(kGrace);
  giveTerminalBack();
  _exit(0);
}

}  // namespace

void catchQuitSignals() {
  static std::once_flag started;
  std::call_once(started, [] {
    sem_init(&quitting, 0, 0);
    // The thread starts with every signal blocked, so that a quit signal always reaches the
    // program's own thread and wakes whatever that waits in.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::thread(endWhateverWaits).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  });
  struct sigaction action {};
  action.sa_handler = noteQuitSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // One that the caller set to be ignored, as nohup does, stays ignored.
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

bool quitSignalled() { return signalled != 0; }

void giveBackOnForcedEnd(int input, const termios& modes, int output, std::string_view bytes) {
  armed.store(false);
  giveBack.input = input;
  giveBack.modes = modes;
  giveBack.output = output;
  giveBack.size = std::min(bytes.size(), kMostGivenBack);
  std::copy_n(bytes.begin(), giveBack.size, giveBack.bytes.begin());
  armed.store(true);
}

void nothingToGiveBack() { armed.store(false); }

}  // namespace velmora
