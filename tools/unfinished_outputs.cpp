#include "tools/unfinished_outputs.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>

namespace velmora {
namespace {

constexpr std::array kRemovingSignals{SIGHUP, SIGINT, SIGTERM};

// The temporary names to remove, one for each output: the GIF, the raw screen and the PNG; ""
// where there is none.
std::array<std::array<char, 4096>, kOutputs> temporaries{};

extern "C" void removeTemporaries(int signal) {
  for (const auto& name : temporaries) {
    if (name[0] != '\0') ::unlink(name.data());
  }
  std::raise(signal);  // handled once: now the signal's own action
}

}  // namespace

void withSignalsHeldBack(const std::function<void()>& open) {
  sigset_t signals;
  sigset_t previous;
  sigemptyset(&signals);
  for (const int signal : kRemovingSignals) sigaddset(&signals, signal);
  sigprocmask(SIG_BLOCK, &signals, &previous);
  try {
    open();
  } catch (...) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void removeOnSignals(Output output, const std::string& temporary) {
  if (temporary.empty() || temporary.size() >= temporaries[output].size()) return;
  std::copy(temporary.begin(), temporary.end(), temporaries[output].begin());
  temporaries[output][temporary.size()] = '\0';
  struct sigaction action {};
  action.sa_handler = removeTemporaries;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : kRemovingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

// The output has its name: nothing to remove any more.
void placed(Output output) { temporaries[output][0] = '\0'; }

}  // namespace velmora
