/*
 * Puts error numbers into words: SystemErrorText for Windows error codes, ErrnoText for the C
 * library's errno values. Both return a fallback text when the lookup fails, so a message built
 * from them still says something.
 */
#include "platform/SystemError.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/Wide.h"

namespace corvane {

std::string SystemErrorText(int errorCode) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text itself, which is why it is released with
    // LocalFree below.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorCode), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? win32::ToUtf8(buffer, length) : std::string();
    if (buffer != nullptr) LocalFree(buffer);
    // The system's texts end in a full stop and a line break; ours are embedded in sentences.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // Only one full stop goes, after the line break: "Access is denied.\r\n" becomes "Access is
    // denied".
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty()) text = "Windows error " + std::to_string(static_cast<DWORD>(errorCode));
    return text;
}

std::string ErrnoText(int errorCode) {
    char buffer[256] = {};
    if (strerror_s(buffer, sizeof buffer, errorCode) != 0) return "Unknown error";
    return buffer;
}

}  // namespace corvane
