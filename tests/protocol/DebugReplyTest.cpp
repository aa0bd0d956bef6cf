/*
 * Sends diagnostic replies of type 7 and checks that each adds one output line and no box. The
 * text starts at byte 5 and runs to the first zero byte or the end of the payload, whichever comes
 * first.
 */
#include <gtest/gtest.h>

#include "ReplyFixture.h"
#include "protocol/DebugReply.h"

namespace corvane::test {
namespace {

class DebugReplyTest : public ReplyFixture {};

TEST_F(DebugReplyTest, TextFromByteFiveToZeroOrEndOfPayload) {
    struct Row {
        const char* what;
        Bytes payload;
        std::string line;
    };
    // The codes and statuses vary because neither affects the text. An empty text still yields an
    // empty line, and "%s" must come out unchanged.
    const std::vector<Row> rows = {
        {"terminated", {0, 0xFD, 7, 10, 0, 'L', 'E', 'D', 0}, "LED"},
        {"any status", {0, 0xFD, 7, 15, 0xFF, 'o', 'k', 0}, "ok"},
        {"bytes after the zero are not shown", {0, 0xFD, 7, 8, 0, 'a', 0, 'b', 'c'}, "a"},
        {"empty text", {0, 0xFD, 7, 8, 0, 0}, ""},
        {"no zero byte ends at the payload's end", {0, 0xFD, 7, 8, 0, 'a', 'b'}, "ab"},
        {"nothing after the status", {0, 0xFD, 7, 8, 0}, ""},
        {"percent sign taken literally", {0, 0xFD, 7, 8, 0, '%', 's', 0}, "%s"},
        {"leading line feed kept", {0, 0xFD, 7, 8, 0, '\n', 'x', 0}, "\nx"},
    };
    for (const Row& row : rows) {
        output.Clear();
        Deliver(row.payload);
        EXPECT_EQ(Lines(), std::vector<std::string>{row.line}) << row.what;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
}  // namespace corvane::test
