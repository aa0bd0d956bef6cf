/*
 * Turns a time_t into broken-down local time through localtime_s.
 */
#include "platform/LocalClock.h"

namespace corvane {

std::tm ToLocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_s(&local, &when);
    return local;
}

}  // namespace corvane
