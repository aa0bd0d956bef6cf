/*
 * Splits a time into calendar fields with the re-entrant C calls, so threads share no static
 * buffer.
 */
#include "platform/LocalClock.h"

namespace corvane {

std::tm ToLocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

std::tm ToUtcTime(std::time_t when) {
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    return utc;
}

}  // namespace corvane
