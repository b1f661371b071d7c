#include "tools/command_tail.h"

namespace velmora {

std::string joinCommandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  return tail;
}

}  // namespace velmora
