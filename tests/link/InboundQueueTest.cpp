#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "link/InboundQueue.h"

namespace corvane {
namespace {

// Items named by one letter: 'd' a diagnostic trace, 'r' a query reply, 'c' a command reply,
// 'x' an unknown message type; the second byte numbers them.
InboundItem Item(char kind, std::uint8_t n) {
    const std::uint8_t type = kind == 'd' ? 7 : kind == 'r' ? 6 : kind == 'c' ? 5 : 9;
    const std::uint8_t payload[] = {0x00, 0xFD, type, n};
    return MakeInboundItem(payload, sizeof payload);
}

// The queue's items, oldest first, as kind letter and number ("d1 r2").
std::string Drain(CInboundQueue& queue) {
    std::string out;
    while (InboundItem item = queue.Pop()) {
        const std::uint8_t type = item[3];
        out += out.empty() ? "" : " ";
        out += type == 7 ? 'd' : type == 6 ? 'r' : type == 5 ? 'c' : 'x';
        out += std::to_string(item[4]);
    }
    return out;
}

struct BoundCase {
    const char* pushed;  // kinds in order of arrival, numbered from 1
    const char* kept;
    std::size_t dropped;
    std::size_t droppedReplies = 0;
};

TEST(InboundQueueTest, PastTheBoundTheOldestDiagnosticGoesAndRepliesStay) {
    const std::vector<BoundCase> cases = {
        {"dddd", "d1 d2 d3 d4", 0},
        {"ddddd", "d2 d3 d4 d5", 1},
        {"dddddd", "d3 d4 d5 d6", 2},
        {"rdddd", "r1 d3 d4 d5", 1},  // the reply ahead of the traces stays
        {"rrdd"
         "dd",
         "r1 r2 d5 d6", 2},
        {"rrrrd", "r1 r2 r3 r4", 1},     // no older trace: the newcomer goes
        {"rrrrc", "r1 r2 r3 r4", 0, 1},  // the bound holds for replies too
        {"rrrrcd", "r1 r2 r3 r4", 1, 1},
        {"dcccr", "c2 c3 c4 r5", 1},
        {"xdddd", "d2 d3 d4 d5", 1},  // unknown types are not replies either
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.pushed);
        CInboundQueue queue(4);
        std::uint8_t n = 0;
        for (const char* kind = c.pushed; *kind; ++kind) queue.Push(Item(*kind, ++n));
        EXPECT_EQ(queue.TakeDropped(), c.dropped);
        EXPECT_EQ(queue.TakeDropped(), 0u);  // counted once
        EXPECT_EQ(queue.TakeDroppedReplies(), c.droppedReplies);
        EXPECT_LE(queue.Size(), 4u);
        EXPECT_EQ(Drain(queue), c.kept);
    }
}

TEST(InboundQueueTest, ItemsTooShortForAMessageTypeAreNotReplies) {
    const std::uint8_t shortPayload[] = {0x00, 0xFD};
    EXPECT_FALSE(AnswersRequest(MakeInboundItem(shortPayload, sizeof shortPayload)));
    EXPECT_FALSE(AnswersRequest(nullptr));
    EXPECT_TRUE(AnswersRequest(Item('r', 1)));
    EXPECT_TRUE(AnswersRequest(Item('c', 1)));
    EXPECT_FALSE(AnswersRequest(Item('d', 1)));
}

TEST(InboundQueueTest, OneThreadPushesWhileAnotherPops) {
    CInboundQueue queue(64);
    constexpr int kItems = 5000;
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) queue.Push(Item(i % 10 == 0 ? 'r' : 'd', std::uint8_t(i)));
    });
    int replies = 0, popped = 0;
    std::size_t dropped = 0, droppedReplies = 0;
    while (popped + static_cast<int>(dropped + droppedReplies) < kItems) {
        if (InboundItem item = queue.Pop()) {
            ++popped;
            if (AnswersRequest(item)) ++replies;
        }
        dropped += queue.TakeDropped();
        droppedReplies += queue.TakeDroppedReplies();
    }
    producer.join();
    // Every reply came through, whatever was dropped, unless the queue was full of replies.
    EXPECT_EQ(replies + static_cast<int>(droppedReplies), kItems / 10);
    EXPECT_FALSE(queue.Pop());
}

}  // namespace
}  // namespace corvane
