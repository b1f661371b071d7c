#include "screens/terminal/terminal_colours.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "screens/terminal/terminal_query.h"

// Last: terminfo's header defines the names of its capabilities as macros.
#include <term.h>

namespace velmora {
namespace {

// The colours and the cursor addressing of `term` in terminfo; -1 colours when it has no entry.
struct Capabilities {
  int colours = -1;
  bool cursorAddressing = false;
};

Capabilities capabilitiesOf(const std::string& term) {
  int found = 0;
  if (setupterm(term.c_str(), -1, &found) != 0 || found != 1) return {};
  Capabilities capabilities;
  capabilities.colours = std::max(tigetnum("colors"), 0);
  const char* move = tigetstr("cup");
  capabilities.cursorAddressing = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return capabilities;
}

}  // namespace

std::optional<CellColours> terminalColours(char** environment) {
  const std::string term(environmentValue(environment, "TERM"));
  if (term.empty()) return std::nullopt;
  Capabilities capabilities = capabilitiesOf(term);
  if (capabilities.colours < 0) {
    capabilities = {term.ends_with("256color") ? 256 : 16, true};
  }
  if (!capabilities.cursorAddressing || capabilities.colours < 8) return std::nullopt;
  const std::string_view promise = environmentValue(environment, "COLORTERM");
  if (promise == "truecolor" || promise == "24bit") return CellColours::kDirect;
  if (capabilities.colours >= 256) return CellColours::k256;
  return capabilities.colours >= 16 ? CellColours::k16 : CellColours::k8;
}

}  // namespace velmora
