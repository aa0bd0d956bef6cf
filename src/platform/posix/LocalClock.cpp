/*
 * Converts with localtime_r, which fills the caller's struct, not a shared one.
 */
#include "platform/LocalClock.h"

namespace corvane {

std::tm ToLocalTime(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

}  // namespace corvane
