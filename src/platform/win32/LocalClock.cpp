#include "platform/LocalClock.h"

namespace corvane {

std::tm ToLocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_s(&local, &when);
    return local;
}

std::tm ToUtcTime(std::time_t when) {
    std::tm utc{};
    ::gmtime_s(&utc, &when);
    return utc;
}

}  // namespace corvane
