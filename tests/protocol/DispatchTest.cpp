// The reply router's table, its filter and the short-reply rule.
#include <gtest/gtest.h>

#include <limits>

#include "ReplyFixture.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "support/RecordingLinkSender.h"

namespace corvane::test {
namespace {

class DispatchTest : public ReplyFixture {};

// Byte 2 selects the handler by message type and byte 3 the function code within queries. An
// unknown type or query code gives a line, while a payload too short for its handler gives
// nothing.
TEST_F(DispatchTest, RoutesByTypeThenFunctionCode) {
    struct Row {
        Bytes payload;
        std::vector<std::string> lines;
        std::size_t boxes;
    };
    const std::vector<Row> rows = {
        {{0, 0xFD, 4, 1, 0}, {"ProcessIncomming: invalid message type."}, 0},
        {{0, 0xFD, 8, 1, 0}, {"ProcessIncomming: invalid message type."}, 0},
        {{0, 0xFD, 6, 0, 0, 1, 2, 3}, {}, 0},
        {{0, 0xFD, 6, 5, 0}, {"ProcessQueryResp: invalid function code."}, 0},
        {{0, 0xFD, 6, 200, 0}, {"ProcessQueryResp: invalid function code."}, 0},
        // Type 5 goes to the command handler whatever its code: ZC_OK gives its box.
        {{0, 0xFD, 5, 9, 0}, {}, 1},
        // Type 7 goes to the diagnostic handler whatever its code.
        {{0, 0xFD, 7, 3, 9, 'h', 'i', 0}, {"hi"}, 0},
        // Too short for their handlers: dropped without a line.
        {{0, 0xFD, 5}, {}, 0},
        {{0, 0xFD, 5, 5}, {}, 0},
        {{0, 0xFD, 6}, {}, 0},
        {{0, 0xFD, 6, 1}, {}, 0},
        {{0, 0xFD, 6, 2}, {}, 0},
        {{0, 0xFD, 6, 3}, {}, 0},
        {{0, 0xFD, 6, 4}, {}, 0},
        {{0, 0xFD, 7, 8}, {}, 0},
        {{0, 0xFD}, {}, 0},
    };
    for (const Row& row : rows) {
        output.Clear();
        boxes.Clear();
        Deliver(row.payload);
        // A two-byte payload has no type byte, so -1 is printed for it; mixing in an int also
        // makes the type print as a number.
        EXPECT_EQ(Lines(), row.lines) << "type " << (row.payload.size() > 2 ? row.payload[2] : -1);
        EXPECT_EQ(boxes.Count(), row.boxes);
    }
}

// A filter sees each reply that carries a type before any handler; what it takes goes nowhere
// else, what it leaves goes on as before, and a reply too short for a type never reaches it.
TEST_F(DispatchTest, TheFilterSeesRepliesFirstAndKeepsWhatItTakes) {
    std::vector<Bytes> seen;
    router.SetReplyFilter([&seen](Payload payload) {
        seen.emplace_back(payload.begin(), payload.end());
        return payload[kTypeByte] == MSG_TYPE_DBG;
    });
    Deliver({0, 0xFD, 7, 3, 9, 'h', 'i', 0});
    EXPECT_TRUE(Lines().empty());
    Deliver({0, 0xFD, 4, 1, 0});
    EXPECT_EQ(Lines(), std::vector<std::string>{"ProcessIncomming: invalid message type."});
    Deliver({0, 0xFD});
    EXPECT_EQ(seen, (std::vector<Bytes>{{0, 0xFD, 7, 3, 9, 'h', 'i', 0}, {0, 0xFD, 4, 1, 0}}));

    router.SetReplyFilter({});
    output.Clear();
    Deliver({0, 0xFD, 7, 3, 9, 'h', 'i', 0});
    EXPECT_EQ(Lines(), std::vector<std::string>{"hi"});
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DispatchTest, ShortQueryReplyDoesNotTouchDocument) {
    doc.SetModifiedFlag(false);
    // Four bytes identify a configuration reply but stop before the status, so neither the
    // document nor the form may react.
    Deliver({0, 0xFD, 6, 2});
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.updates, 0);
}

TEST_F(DispatchTest, NullItemIsIgnored) {
    EXPECT_EQ(router.ProcessIncomming(static_cast<const std::uint8_t*>(nullptr)), 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DispatchTest, WithoutOutputListLinesAreDropped) {
    // The list is detached from the application but still exists, so the check below can show that
    // neither the error line nor the diagnostic text reached it.
    app.SetOutputList(nullptr);
    Deliver({0, 0xFD, 4, 1, 0});
    Deliver({0, 0xFD, 7, 1, 0, 'x', 0});
    EXPECT_TRUE(Lines().empty());
}

TEST(AppContextTest, ActiveZoneCountFollowsCurrentDocument) {
    RecordingMessageBox boxes;
    CAppContext app(boxes);
    EXPECT_EQ(app.GetActiveZoneCount(), 0);
    EXPECT_EQ(app.GetCurrentDoc(), nullptr);
    EXPECT_EQ(app.GetLink(), nullptr);

    struct Row {
        int audioClass, splitters, expected;
    };
    // A file may hold any 32-bit values: the count saturates instead of overflowing.
    const Row rows[] = {{1, 17, 68},
                        {0, 1, 2},
                        {0, 0, 0},
                        {5, 3, 36},
                        {-2, 3, -6},
                        {1 << 30, 4, std::numeric_limits<int>::max()},
                        {1 << 30, -4, std::numeric_limits<int>::min()}};
    CCvcconfigDoc doc;
    app.SetCurrentDoc(&doc);
    for (const Row& row : rows) {
        doc.SetAudioClass(row.audioClass);
        doc.SetSplitterCount(row.splitters);
        EXPECT_EQ(app.GetActiveZoneCount(), row.expected) << row.audioClass << " " << row.splitters;
    }
    app.SetCurrentDoc(nullptr);
    EXPECT_EQ(app.GetActiveZoneCount(), 0);
}

TEST(AppContextTest, SendRequestGoesThroughTheLinkOnlyWhenThereIsOne) {
    RecordingMessageBox boxes;
    CAppContext app(boxes);
    EXPECT_EQ(app.SendRequest(BuildVersionQuery()), 0u);  // no link: nothing, no box

    RecordingLinkSender link(&boxes);
    app.SetLink(&link);
    EXPECT_EQ(app.GetLink(), &link);
    EXPECT_EQ(app.SendRequest(BuildConfigQuery()), 5u);
    link.SetDetected(false);
    EXPECT_EQ(app.SendRequest(BuildSerialNumQuery()), 0u);
    EXPECT_EQ(link.Sent(), std::vector<Bytes>{BuildConfigQuery()});
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Command failed. The Zone Controller was not detected."});
}

TEST_F(DispatchTest, HandlersNeverSendAnything) {
    RecordingLinkSender link;
    app.SetLink(&link);
    // A waiting Yes lets any prompt proceed, so sending after an accepted prompt would be caught
    // too.
    boxes.QueueAnswer(IDYES);
    Deliver({0, 0xFD, 6, 2, 2, 1, 4});  // short configuration reply
    Deliver({0, 0xFD, 5, 5, 0});
    Deliver({0, 0xFD, 6, 1, 0, 0, 1, 1});
    EXPECT_TRUE(link.Sent().empty());
}

}  // namespace
}  // namespace corvane::test
