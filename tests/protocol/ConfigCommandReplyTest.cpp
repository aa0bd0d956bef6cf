#include <gtest/gtest.h>

#include "ReplyFixture.h"
#include "protocol/ConfigCommandReply.h"

namespace corvane::test {
namespace {

class ConfigCommandReplyTest : public ReplyFixture {};

TEST_F(ConfigCommandReplyTest, EachStatusShowsItsBoxOrNothing) {
    struct Row {
        std::uint8_t status;
        unsigned type;
        const char* text;  // null: no box
    };
    // Statuses 1, 6 to 8 and 12 upwards are expected to stay silent, with 255 covering the top of
    // the byte's range. Status 0 alone gets the information icon; the other listed texts are
    // errors.
    const Row rows[] = {
        {0, MB_ICONINFORMATION, "Zone Controller was successfully programmed."},
        {2, MB_ICONHAND, "No splitters were detected. Unable to program the Zone Controller."},
        {3, MB_ICONHAND,
         "Zone Controller received bad zone configuration data. Unable to program the Zone "
         "Controller."},
        {4, MB_ICONHAND,
         "Detected an Audio Class of wiring mismatch. Unable to program the Zone Controller."},
        {5, MB_ICONHAND,
         "Detected number of splitters mismatch. Unable to program the Zone Controller."},
        {9, MB_ICONHAND,
         "Detected an Audio Class of wiring and number of splitters mismatch. Unable to "
         "program the Zone Controller."},
        {10, MB_ICONHAND,
         "Zone Controller failed to store configuration data. Unable to program the Zone "
         "Controller."},
        {11, MB_ICONHAND,
         "Zone Controller failed to read back the stored configuration data.\nUnable to "
         "successfully configure Background music zones."},
        {1, 0, nullptr},
        {6, 0, nullptr},
        {7, 0, nullptr},
        {8, 0, nullptr},
        {12, 0, nullptr},
        {13, 0, nullptr},
        {14, 0, nullptr},
        {255, 0, nullptr},
    };
    for (const Row& row : rows) {
        boxes.Clear();
        // Cleared before delivery so that a set flag afterwards can only come from this reply.
        doc.SetModifiedFlag(false);
        // Byte 2 is message type 5, byte 3 the function code and byte 4 the status, the shortest
        // payload that contains a status.
        Deliver({0, 0xFD, 5, 5, row.status});
        const auto calls = boxes.Calls();
        if (row.text == nullptr) {
            EXPECT_TRUE(calls.empty()) << int(row.status);
        } else {
            // The count is asserted first because calls[0] is read next; the cast to int makes the
            // status print as a number instead of a character.
            ASSERT_EQ(calls.size(), 1u) << int(row.status);
            EXPECT_EQ(calls[0].text, row.text);
            EXPECT_EQ(calls[0].type, row.type);
        }
        EXPECT_TRUE(Lines().empty());
        EXPECT_FALSE(doc.IsModified());
    }
}

// A reply cut before its status byte: the byte after the item's end is a status that would show
// a box, so a handler that reads one byte too far shows it; the cut reply shows nothing.
TEST_F(ConfigCommandReplyTest, AReplyShortOfItsStatusReadsNothingPastItsEnd) {
    for (const std::uint8_t beyond : {std::uint8_t{0}, std::uint8_t{2}, std::uint8_t{11}}) {
        SCOPED_TRACE(int(beyond));
        boxes.Clear();
        // The item says 4 bytes; its storage holds a fifth that is not the reply's.
        const std::uint8_t stored[] = {4, 0, 0xFD, 5, 5, beyond};
        EXPECT_EQ(router.ProcessIncomming(stored), 0);
        ProcessCommandResp(app, Payload(stored + 1, 4));
        EXPECT_TRUE(boxes.Calls().empty());
        EXPECT_TRUE(Lines().empty());
    }
}

}  // namespace
}  // namespace corvane::test
