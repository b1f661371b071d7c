// velmora-render's outputs while the run is unfinished. Where the file system has no unnamed
// files, they have temporary names (OutputFile::temporaryPath): hangup, Ctrl-C and terminate
// remove them, unless the caller had those signals ignored. (A broken pipe ends no run: main
// ignores it.) On Windows (unfinished_outputs_windows.cpp) a temporary file removes itself: there
// is nothing to do.
//
//   withSignalsHeldBack([&] { file.emplace(path); removeOnSignals(kRaw, file->temporaryPath()); });
//   ... write, commit ...
//   placed(kRaw);
#pragma once

#include <functional>
#include <string>

namespace velmora {

enum Output { kGif, kRaw, kPng, kOutputs };

// Runs `open` with the signals held back, so that none comes between a temporary file and the
// handler that removes it.
void withSignalsHeldBack(const std::function<void()>& open);

// `temporary` ("" for none) is removed if a signal ends the run before `placed(output)`.
void removeOnSignals(Output output, const std::string& temporary);
void placed(Output output);

}  // namespace velmora
