#pragma once
// The device options may come before the command as well as after it
// (`corvane --simulator firmware`, `corvane -p /dev/ttyUSB0 send a.cvc`), as in other device
// tools: those given first are moved behind the command, where the command's parser takes them.

#include <string>
#include <vector>

namespace corvane::cli {

// The arguments (without the program name) in the order the parser wants them. Anything that
// is not a device option before the command is left where it is, for the parser to judge.
std::vector<std::string> CommandFirst(const std::vector<std::string>& args);

}  // namespace corvane::cli
