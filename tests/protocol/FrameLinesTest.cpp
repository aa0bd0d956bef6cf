// The traffic monitor's lines for a request, a reply and the dropped frames.

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/FrameLines.h"

namespace corvane {
namespace {

// The length byte matters only in the bad-length rows, where the payload is empty and the line
// quotes that byte instead.
FrameRecord Record(std::uint64_t ms, FrameEvent::Direction direction, FrameEvent::Fault fault,
                   std::vector<std::uint8_t> payload, std::uint8_t lengthByte = 0) {
    return {ms, direction, fault, std::move(payload), lengthByte};
}

TEST(FrameLinesTest, LinesForEachKindOfFrame) {
    // The decoding is padded to 60 columns; the bytes follow.
    const auto line = [](const char* head, std::string decoding, const char* bytes) {
        // Resizing to 60 alone would cut a longer decoding, so the larger of the two lengths is
        // used and short texts are only padded.
        decoding.resize(std::max<std::size_t>(decoding.size(), 60), ' ');
        return head + decoding + "  |  " + bytes;
    };
    // The time is right-aligned in nine columns and the direction fills ten, which keeps the
    // decodings aligned. A sent request names only its type and code, while received frames also
    // name byte 4 as a status, such as 0x0C for ZC_NOT_PROGRAMMED. A frame with a bad CRC is still
    // decoded behind its warning. Lengths 2 and 186 lie just outside the accepted 3 to 185, and
    // "--" stands in for their absent bytes.
    const struct {
        const char* what;
        FrameRecord record;
        std::string line;
    } rows[] = {
        {"request",
         Record(12345, FrameEvent::kSent, FrameEvent::kGood, {0x00, 0xFD, 0x06, 0x02, 0x01}),
         line("    12345 ms  sent      ", "MSG_TYPE_QRY QRY_CODE_CFG, 5 bytes", "00 FD 06 02 01")},
        {"reply",
         Record(12400, FrameEvent::kReceived, FrameEvent::kGood, {0x00, 0xFD, 0x05, 0x05, 0x0C}),
         line("    12400 ms  received  ", "MSG_TYPE_CMD CMD_CODE_CFG ZC_NOT_PROGRAMMED, 5 bytes",
              "00 FD 05 05 0C")},
        {"diagnostic text",
         Record(3, FrameEvent::kReceived, FrameEvent::kGood, {0x00, 0xFD, 0x07, 0x0E, 0x00, 0x41}),
         line("        3 ms  received  ", "MSG_TYPE_DBG DBG_CODE_USB ZC_OK, 6 bytes",
              "00 FD 07 0E 00 41")},
        {"unknown codes",
         Record(0, FrameEvent::kReceived, FrameEvent::kGood, {0x00, 0xFD, 0x09, 0x40, 0x63}),
         line("        0 ms  received  ",
              // The status name's own full stop is dropped before the comma.
              "type 9 Unknown function code. Unknown status code, 5 bytes", "00 FD 09 40 63")},
        {"bad crc",
         Record(12500, FrameEvent::kReceived, FrameEvent::kBadCrc, {0x00, 0xFD, 0x06, 0x01, 0x00}),
         line("    12500 ms  received  ",
              "BAD CRC, dropped: MSG_TYPE_QRY QRY_CODE_VERS ZC_OK, 5 bytes", "00 FD 06 01 00")},
        {"bad length, short", Record(12600, FrameEvent::kReceived, FrameEvent::kBadLength, {}, 2),
         line("    12600 ms  received  ", "BAD LENGTH, dropped: length byte 2 outside 3 to 185",
              "--")},
        {"bad length, long", Record(12700, FrameEvent::kReceived, FrameEvent::kBadLength, {}, 186),
         line("    12700 ms  received  ", "BAD LENGTH, dropped: length byte 186 outside 3 to 185",
              "--")},
    };
    for (const auto& row : rows) {
        // Names the failing row, since the lines themselves differ only in details.
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FormatFrameLine(row.record), row.line);
    }
}

// One dropped frame takes the singular and a larger count the plural; the rest of the text is the
// same.
TEST(FrameLinesTest, DroppedLine) {
    EXPECT_EQ(FormatDroppedLine(1), "(1 frame not shown: the monitor could not keep up)");
    EXPECT_EQ(FormatDroppedLine(40), "(40 frames not shown: the monitor could not keep up)");
}

}  // namespace
}  // namespace corvane
