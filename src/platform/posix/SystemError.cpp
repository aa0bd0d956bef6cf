#include "platform/SystemError.h"

#include <cstring>

namespace corvane {

namespace {

// strerror_r comes in two shapes (GNU returns the text, POSIX fills the buffer);
// overloads pick whichever the C library declares.
[[maybe_unused]] const char* Pick(const char* result, const char*) {
    return result;
}
[[maybe_unused]] const char* Pick(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string SystemErrorText(int errorCode) {
    char buffer[256] = {};
    return Pick(strerror_r(errorCode, buffer, sizeof buffer), buffer);
}

std::string ErrnoText(int errorCode) {
    return SystemErrorText(errorCode);
}

}  // namespace corvane
