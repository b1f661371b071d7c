/*
 * Splits a program's arguments into the leading options, handed one by one to a callback, and the
 * words after them, joined by single blanks into one command tail.
 */
#include "tools/command_tail.h"

#include <stdexcept>

namespace velmora {

std::string joinCommandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  return tail;
}

std::string takeOptions(
    const std::vector<std::string>& arguments,
    const std::function<void(const std::string& option, const OptionValue& value)>& option) {
  std::size_t i = 0;
  // Called by the callback for an option that needs a value; advancing i keeps the loop from
  // reading that value as an option.
  const OptionValue value = [&](const std::string& name) -> const std::string& {
    if (i + 1 >= arguments.size()) throw std::invalid_argument(name + " needs a value");
    return arguments[++i];
  };
  for (; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      ++i;
      break;
    }
    if (!argument.starts_with("--")) break;
    option(argument, value);
  }
  return joinCommandTail({arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end()});
}

}  // namespace velmora
