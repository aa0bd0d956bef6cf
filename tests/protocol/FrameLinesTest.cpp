// The traffic monitor's lines for a request, a reply and the dropped frames.

#include <gtest/gtest.h>

#include "protocol/FrameLines.h"

namespace corvane {
namespace {

FrameRecord Record(std::uint64_t ms, FrameEvent::Direction direction, FrameEvent::Fault fault,
                   std::vector<std::uint8_t> payload) {
    return {ms, direction, fault, std::move(payload)};
}

TEST(FrameLinesTest, LinesForEachKindOfFrame) {
    const struct {
        const char* what;
        FrameRecord record;
        const char* line;
    } rows[] = {
        {"request",
         Record(12345, FrameEvent::kSent, FrameEvent::kGood, {0x00, 0xFD, 0x06, 0x02, 0x01}),
         "    12345 ms  sent      00 FD 06 02 01  |  MSG_TYPE_QRY QRY_CODE_CFG, 5 bytes"},
        {"reply",
         Record(12400, FrameEvent::kReceived, FrameEvent::kGood, {0x00, 0xFD, 0x05, 0x05, 0x0C}),
         "    12400 ms  received  00 FD 05 05 0C  |  MSG_TYPE_CMD CMD_CODE_CFG "
         "ZC_NOT_PROGRAMMED, 5 bytes"},
        {"diagnostic text",
         Record(3, FrameEvent::kReceived, FrameEvent::kGood, {0x00, 0xFD, 0x07, 0x0E, 0x00, 0x41}),
         "        3 ms  received  00 FD 07 0E 00 41  |  MSG_TYPE_DBG DBG_CODE_USB ZC_OK, 6 bytes"},
        {"unknown codes",
         Record(0, FrameEvent::kReceived, FrameEvent::kGood, {0x00, 0xFD, 0x09, 0x40, 0x63}),
         "        0 ms  received  00 FD 09 40 63  |  type 9 Unknown function code. Unknown "
         "status code., 5 bytes"},
        {"bad crc",
         Record(12500, FrameEvent::kReceived, FrameEvent::kBadCrc, {0x00, 0xFD, 0x06, 0x01, 0x00}),
         "    12500 ms  received  00 FD 06 01 00  |  BAD CRC, dropped: MSG_TYPE_QRY "
         "QRY_CODE_VERS ZC_OK, 5 bytes"},
        {"bad length", Record(12600, FrameEvent::kReceived, FrameEvent::kBadLength, {}),
         "    12600 ms  received  --  |  BAD LENGTH, dropped: the length byte is outside 3 to "
         "185"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FormatFrameLine(row.record), row.line);
    }
}

TEST(FrameLinesTest, DroppedLine) {
    EXPECT_EQ(FormatDroppedLine(1), "(1 frame not shown: the monitor could not keep up)");
    EXPECT_EQ(FormatDroppedLine(40), "(40 frames not shown: the monitor could not keep up)");
}

}  // namespace
}  // namespace corvane
