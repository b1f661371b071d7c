/*
 * Writes a settings record as NAME=VALUE lines by walking one table of names and member pointers,
 * so the table alone decides which fields appear and in what order.
 */
#include "advice/record_listing.h"

#include <charconv>

namespace velmora {

const std::array<ListedField, 21> kListedFields = {{
    {"LON", &Settings::LON},
    {"CON", &Settings::CON},
    {"BKGNDLINES", &Settings::BKGNDLINES},
    {"X", &Settings::X},
    {"Y", &Settings::Y},
    {"RADIUS", &Settings::RADIUS},
    {"COLOR", &Settings::COLOR},
    {"PALSTART", &Settings::PALSTART},
    {"DELTAX", &Settings::DELTAX},
    {"DELTAY", &Settings::DELTAY},
    {"DELTAC", &Settings::DELTAC},
    {"DELTAR", &Settings::DELTAR},
    {"DELTAP", &Settings::DELTAP},
    {"MAXRAD", &Settings::MAXRAD},
    {"MINRAD", &Settings::MINRAD},
    {"PON", &Settings::PON},
    {"ROTATECOLORS", &Settings::ROTATECOLORS},
    {"DEFAULTCOLORS", &Settings::DEFAULTCOLORS},
    {"PAUSED", &Settings::PAUSED},
    {"COLORLIMIT", &Settings::COLORLIMIT},
    {"ERRFLAG", &Settings::ERRFLAG},
}};

std::string shortestText(float value) {
  char text[32];
  // std::to_chars writes no terminating zero, so the text's end is taken from result.ptr. The
  // buffer needs no error check: the longest results, such as -1.1754944e-38, stay far below 32
  // characters.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void listRecord(const Settings& settings, std::ostream& out) {
  for (const ListedField& field : kListedFields) {
    out << field.name << '=' << shortestText(settings.*field.member) << '\n';
  }
}

}  // namespace velmora
