/*
 * Re-encodes Latin-1 bytes as UTF-8 one by one, so no input can fail.
 */
#include "document/Latin1.h"

namespace corvane {

void AppendLatin1AsUtf8(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
    } else {
        // The top two bits go here, the low six below: 0xE9 becomes 0xC3 0xA9.
        out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendLatin1AsUtf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace corvane
