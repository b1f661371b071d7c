#include "tools/unfinished_outputs.h"

namespace velmora {

// A temporary output file on Windows is marked to be removed when it is closed, which the system
// does however the run ends (output_file_windows.cpp): there is no signal to hold back, and
// nothing to remove.
void withSignalsHeldBack(const std::function<void()>& open) { open(); }

void removeOnSignals(Output, const std::string&) {}

void placed(Output) {}

}  // namespace velmora
