#include "document/Setup.h"

#include <cstdint>
#include <limits>

namespace corvane {

int ActiveZoneCount(int audioClass, int splitters) {
    // A file may hold any 32-bit values here; compute wide so the product cannot overflow,
    // then saturate (users that index the 68 flags stop at 68 anyway).
    const std::int64_t product =
        (static_cast<std::int64_t>(audioClass) + 1) * static_cast<std::int64_t>(splitters) * 2;
    if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (product < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

}  // namespace corvane
