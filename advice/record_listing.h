// The settings record as text: one NAME=VALUE line per field, as `velmora-settings --values`
// prints it and as other tools read it.
//
//   listRecord(settings, std::cout);   // "LON=-1\nCON=-1\n...ERRFLAG=0\n"
//
// The fields come in the record's order, LON to ERRFLAG, without the frame step's scratch values.
// VALUE is the shortest decimal text that reads back as the same single-precision value
// (std::to_chars): 0.07, 1e+20, -0.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace velmora {

struct ListedField {
  std::string_view name;
  float Settings::*member;
};

extern const std::array<ListedField, 21> kListedFields;

std::string shortestText(float value);

void listRecord(const Settings& settings, std::ostream& out);

}  // namespace velmora
