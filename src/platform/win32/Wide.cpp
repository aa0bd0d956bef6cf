/*
 * Converts text between UTF-8 and UTF-16 with two calls each way: the first measures, the second
 * fills a string of just that length. Empty input, input too long for an int and a failed
 * measurement all give an empty string.
 */
#include "platform/win32/Wide.h"

#include <windows.h>

#include <climits>

namespace corvane::win32 {

std::wstring ToWide(const std::string& utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int size = static_cast<int>(utf8.size());
    // With an explicit size no terminator is counted, and zeros inside the text are converted like
    // other characters.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string ToUtf8(const wchar_t* wide, std::size_t length) {
    if (wide == nullptr || length == 0 || length > INT_MAX) return {};
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string ToUtf8(const std::wstring& wide) {
    return ToUtf8(wide.data(), wide.size());
}

}  // namespace corvane::win32
