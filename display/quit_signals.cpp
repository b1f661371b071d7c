/*
 * Records quit signals in a flag that ordinary code polls.
 */
#include "display/quit_signals.h"

#include <csignal>
#include <initializer_list>

namespace velmora {
namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void noteQuitSignal(int) { signalled = 1; }

}  // namespace

void catchQuitSignals() {
  // Zeroed flags leave out SA_RESTART, so a signal can interrupt a blocking system call.
  struct sigaction action {};
  action.sa_handler = noteQuitSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool quitSignalled() { return signalled != 0; }

}  // namespace velmora
