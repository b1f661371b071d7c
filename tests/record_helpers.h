// The settings record in tests: the defaults, and the record as velmora-settings --values lists it.
#pragma once

#include <sstream>
#include <string>

#include "advice/record_listing.h"
#include "settings/settings.h"

namespace velmora {

inline std::string listing(const Settings& settings) {
  std::ostringstream out;
  listRecord(settings, out);
  return out.str();
}

inline Settings defaults() {
  Settings settings;
  setDefaults(settings);
  return settings;
}

}  // namespace velmora
