#include "document/CommissioningReport.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/LocalClock.h"

namespace corvane {

const char* HeldStateText(HeldState state) {
    switch (state) {
        case HeldState::kNotRead:
            return "not read";
        case HeldState::kNeverProgrammed:
            return "never programmed";
        case HeldState::kUnreadable:
            return "unreadable";
        case HeldState::kRead:
            break;
    }
    return "read";
}

std::string TimeWithOffsetText(std::time_t when) {
    const std::tm local = ToLocalTime(when);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // The offset from the two readings of the same moment, as calendar arithmetic: %z is
    // not the same in every system's C library.
    const std::tm utc = ToUtcTime(when);
    const auto days = [](const std::tm& t) { return (t.tm_year * 366L) + t.tm_yday; };
    long dayDiff = days(local) - days(utc);
    if (dayDiff > 1) dayDiff = 1;  // across a year's end: 366 days a year here
    if (dayDiff < -1) dayDiff = -1;
    const long offset = dayDiff * 86400L + (local.tm_hour - utc.tm_hour) * 3600L +
                        (local.tm_min - utc.tm_min) * 60L + (local.tm_sec - utc.tm_sec);
    const long minutes = std::labs(offset) / 60;
    char zone[16];
    std::snprintf(zone, sizeof zone, " %c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text) + zone;
}

}  // namespace corvane
