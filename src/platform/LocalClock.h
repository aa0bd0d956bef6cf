#pragma once
// The local time of a moment, safe to call from any thread.

#include <ctime>

namespace corvane {

std::tm ToLocalTime(std::time_t when);
// The same moment in UTC.
std::tm ToUtcTime(std::time_t when);

}  // namespace corvane
