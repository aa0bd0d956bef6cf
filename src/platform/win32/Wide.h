#pragma once
// Text at the edge of the Windows API: the program works in UTF-8, the wide calls take UTF-16.

#include <string>

namespace corvane::win32 {

std::wstring ToWide(const std::string& utf8);
std::string ToUtf8(const std::wstring& wide);
std::string ToUtf8(const wchar_t* wide, std::size_t length);

}  // namespace corvane::win32
