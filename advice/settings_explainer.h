// What velmora-settings says about a settings file: the record the reader leaves, or, for people,
// every line with what it did and the traps it falls into.
//
//   int exitCode = explainSettings(commandTail, std::cout, std::cerr);
//   int exitCode = printSettingsValues(commandTail, std::cout, std::cerr);
//
// Both read the file exactly as the program does, with the program's own reader; the explanation
// then runs the program off-screen for its first `forecastPolls` polls (failure_forecast.h; 0: no
// run), while the values are the reader's alone. They give
//   kFileRead (0)       when the file was read (and the run ended well);
//   kFailureReport (1)  when the program would end with the failure report, in the reader (or in
//                       the run): the report is written to `out` byte for byte as the program
//                       writes it;
//   kCannotOpen (2)     when the file cannot be opened: a message goes to `err`, and the record
//                       (the defaults, with ERRFLAG set) to `out`.
//
// The explanation names, line by line, the fields set and their values, or why nothing was set,
// and warns of bare line-feed line ends (the whole file is then one line), blanks around a key
// or a value word, unknown keys, numbers given to flag keys, and a Ctrl-Z that ends the file
// before its physical end. Then comes the record, each field with the line that last set it, and
// what the run off-screen showed: the frame that ends with a failure and its report, if any.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "advice/failure_forecast.h"

namespace velmora {

inline constexpr int kFileRead = 0;
inline constexpr int kFailureReport = 1;
inline constexpr int kCannotOpen = 2;

int printSettingsValues(std::string_view commandTail, std::ostream& out, std::ostream& err);

int explainSettings(std::string_view commandTail, std::ostream& out, std::ostream& err,
                    std::uint64_t forecastPolls = kForecastPolls);

}  // namespace velmora
