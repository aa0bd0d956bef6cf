#pragma once
// Whether a configuration query reply may be written into a setup: every one of the nine
// logical zones named by exactly one group, and every zone id and background-music number a
// value the setup can hold. Judged before anything is written, so that a refused reply
// leaves the setup as it was rather than mixing the controller's values with older ones.
// The audio class and the splitter count are judged before this, by the reply's handler.

#include <string>
#include <vector>

#include "protocol/Payload.h"

namespace corvane {

// What is wrong with the reply's groups and background-music numbers, one reason each, in
// the order of the payload; empty when the reply may be written.
std::vector<std::string> ConfigReplyProblems(Payload payload);

// A component zone id the setup can hold: 0 (empty), 1 to 68, 71 to 87.
bool ConfigComponentValid(std::uint8_t id);

}  // namespace corvane
