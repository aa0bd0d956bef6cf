#pragma once
// The system's texts for error codes, safe to call from any thread.

#include <string>

namespace corvane {

// For the platform's own error codes: errno on Linux, GetLastError() on Windows.
std::string SystemErrorText(int errorCode);

// For the C library's errno values, on every platform.
std::string ErrnoText(int errorCode);

}  // namespace corvane
