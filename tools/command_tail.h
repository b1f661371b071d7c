// The command tail that the program is started with: the words after its name and options.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// The words joined with single blanks, as a command line's tail.
std::string joinCommandTail(const std::vector<std::string>& words);

// Takes the word after an option as its value; "OPTION needs a value" (std::invalid_argument)
// when there is none.
using OptionValue = std::function<const std::string&(const std::string& option)>;

// The options that come before the command tail: every word from the first on that begins with
// "--", up to the first that does not, or up to a "--" of its own, which ends them and is
// dropped. `option` is called with each of them, and with the means to take its value. Gives the
// command tail: the words after the options, joined.
std::string takeOptions(
    const std::vector<std::string>& arguments,
    const std::function<void(const std::string& option, const OptionValue& value)>& option);

}  // namespace velmora
