// Zone-name bytes to UTF-8: the edges of the one-byte and two-byte forms.
#include <gtest/gtest.h>

#include <string>

#include "document/Latin1.h"

namespace corvane {
namespace {

// Each row is converted twice, whole by Latin1ToUtf8 and byte by byte through AppendLatin1AsUtf8,
// and both ways must agree.
TEST(Latin1Test, EachByteBecomesTheCodePointOfTheSameValue) {
    struct Row {
        std::string bytes;
        std::string utf8;
    };
    // Up to 0x7F a byte stays as it is; from 0x80 it takes two, so 0xE9 becomes 0xC3 0xA9.
    const Row rows[] = {
        {"", ""},
        {"Lobby 1", "Lobby 1"},
        {std::string(1, '\0'), std::string(1, '\0')},
        {"\x7F", "\x7F"},
        {"\x80", "\xC2\x80"},
        {"\xBF", "\xC2\xBF"},
        {"\xC0", "\xC3\x80"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\xFF\x41", "\xC3\xBF\x41"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Latin1ToUtf8(row.bytes), row.utf8) << "bytes of length " << row.bytes.size();
        // Starting from "x" shows that the call appends and does not replace.
        std::string appended = "x";
        for (char c : row.bytes) AppendLatin1AsUtf8(appended, static_cast<unsigned char>(c));
        EXPECT_EQ(appended, "x" + row.utf8);
    }
}

}  // namespace
}  // namespace corvane
