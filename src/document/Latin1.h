#pragma once
// Zone names are 8-bit bytes shown as Latin-1: each byte is the code point of the same value.

#include <string>
#include <string_view>

namespace corvane {

// Whether a zone name can hold the character: one of the 256 that a byte stands for.
inline bool CanStoreInName(char32_t character) {
    return character <= 0xFF;
}

// Appends the byte's character as UTF-8 (one byte below 0x80, else two).
void AppendLatin1AsUtf8(std::string& out, unsigned char byte);
std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace corvane
