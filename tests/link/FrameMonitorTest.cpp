// The link's frame reports and the monitor's bounded queue.

#include <gtest/gtest.h>

#include <thread>

#include "link/ControllerLink.h"
#include "link/FrameMonitor.h"
#include "link/LinkTestLog.h"
#include "support/FakeD2xx.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a payload through a fresh codec and copies out the wire bytes. The copy matters because the
// transmit buffer belongs to the local codec and goes away with it.
Bytes Frame(const Bytes& payload) {
    CFrameCodec codec;
    codec.ResetCodec();
    EXPECT_TRUE(codec.AssembleFrame(payload.data(), payload.size()));
    return Bytes(codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength());
}

// The event carries a pointer into the payload, not a copy, so the payload has to outlive the
// OnFrame call that receives it.
FrameEvent Event(FrameEvent::Direction direction, const Bytes& payload) {
    return {direction, FrameEvent::kGood, payload.data(), payload.size()};
}

TEST(FrameMonitorTest, KeepsRecordsInOrderWithTheirTime) {
    std::uint64_t now = 100;
    // The clock captures now by reference, so changing the variable between two reports changes
    // the time of the second record.
    CFrameMonitor monitor(8, [&] { return now; });
    const Bytes a = {0, 0xFD, 6, 2, 1};
    const Bytes b = {0, 0xFD, 6, 2, 0, 1, 2};
    monitor.OnFrame(Event(FrameEvent::kSent, a));
    now = 250;
    monitor.OnFrame(Event(FrameEvent::kReceived, b));
    const auto records = monitor.Take();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].timeMs, 100u);
    EXPECT_EQ(records[0].direction, FrameEvent::kSent);
    EXPECT_EQ(records[0].payload, a);
    EXPECT_EQ(records[1].timeMs, 250u);
    EXPECT_EQ(records[1].payload, b);
    // Take hands the records over and empties the queue, so a second call finds nothing.
    EXPECT_TRUE(monitor.Take().empty());
}

// With room for 3, events 0, 1 and 2 are stored, while 3 and 4 are counted as dropped. Each
// payload is gone by the time Take runs, so the records must own their bytes.
TEST(FrameMonitorTest, AFullRingCountsWhatItDropsAndRecovers) {
    CFrameMonitor monitor(3, [] { return std::uint64_t{0}; });
    for (std::uint8_t i = 0; i < 5; ++i) {
        const Bytes p = {0, 0xFD, 6, i};
        monitor.OnFrame(Event(FrameEvent::kSent, p));
    }
    EXPECT_EQ(monitor.Dropped(), 2u);
    auto records = monitor.Take();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].payload[3], 2);  // the oldest are kept, the newest dropped
    // Room again, and the ring wraps around.
    for (std::uint8_t i = 10; i < 12; ++i) {
        const Bytes p = {0, 0xFD, 6, i};
        monitor.OnFrame(Event(FrameEvent::kSent, p));
    }
    records = monitor.Take();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].payload[3], 10);
    EXPECT_EQ(records[1].payload[3], 11);
    // The count is a running total: neither Take nor the two events stored since has reset it.
    EXPECT_EQ(monitor.Dropped(), 2u);
}

// Two writers push 4000 events through 64 slots. How many are dropped depends on scheduling, so
// only the sum is checked: each event is either taken or counted as dropped, never both.
TEST(FrameMonitorTest, TwoThreadsReportWhileOneTakes) {
    CFrameMonitor monitor(64);
    constexpr int kEach = 2000;
    const Bytes p = {0, 0xFD, 6, 2, 1};
    std::atomic<bool> done{false};
    std::size_t taken = 0;
    std::thread reader([&] {
        while (!done) taken += monitor.Take().size();
        // A last Take after the loop collects what arrived between the loop's final Take and the
        // flag.
        taken += monitor.Take().size();
    });
    std::thread a([&] {
        for (int i = 0; i < kEach; ++i) monitor.OnFrame(Event(FrameEvent::kSent, p));
    });
    std::thread b([&] {
        for (int i = 0; i < kEach; ++i) monitor.OnFrame(Event(FrameEvent::kReceived, p));
    });
    a.join();
    b.join();
    // Set only after both writers are joined, so the reader's last Take cannot miss an event still
    // to come.
    done = true;
    reader.join();
    EXPECT_EQ(taken + monitor.Dropped(), 2u * kEach);
}

// Drives the link by hand: no Start, so the test itself calls the thread's start, tick and write
// steps and knows when each report is made.
class LinkFrameReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::UsesTemporaryStateFolder());
        m_link.SetFrameObserver(&m_monitor);
        m_link.OnThreadStart();
        m_link.OnThreadTick();  // connects
        // Without a detected controller Send returns 0, as the refused-send test shows.
        m_link.SetControllerDetected(1);
    }
    // The monitor is declared after the link and so destroyed before it; detaching it here keeps
    // the link from holding a dangling observer.
    void TearDown() override { m_link.SetFrameObserver(nullptr); }

    test::FakeD2xx m_device{true};
    test::RecordingPoster m_poster;
    test::RecordingMessageBox m_boxes;
    CControllerLink m_link{m_device, m_poster, m_boxes};
    CFrameMonitor m_monitor{16, [] { return std::uint64_t{7}; }};
};

TEST_F(LinkFrameReportTest, SentReceivedAndDroppedFramesAreReported) {
    const Bytes request = {0x00, 0xFD, 0x06, 0x02, 0x01};
    ASSERT_GT(m_link.Send(request.data(), request.size()), 0u);
    // Send only hands the frame over; this call stands in for the link thread that writes it out.
    m_link.WriteWaiting();

    // The payload ends in 0x1B 0x02, the pair that also opens the raw frames below, so it must
    // come through as data and not as a new frame.
    const Bytes reply = {0x00, 0xFD, 0x06, 0x02, 0x00, 0x1B, 0x02};
    Bytes badCrc = Frame(reply);
    // One flipped bit in the last byte spoils the check but not the payload, which is why
    // records[2] still holds the whole reply.
    badCrc.back() ^= 0x01;
    const Bytes badLength = {0x1B, 0x02, 0x00, 0xC8};    // 200 bytes: more than a payload holds
    const Bytes shortLength = {0x1B, 0x02, 0x00, 0x02};  // fewer than a payload needs
    m_device.Feed(Frame(reply));
    m_link.OnThreadTick();
    m_device.Feed(badCrc);
    m_link.OnThreadTick();
    m_device.Feed(badLength);
    m_link.OnThreadTick();
    m_device.Feed(shortLength);
    m_link.OnThreadTick();

    const auto records = m_monitor.Take();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].direction, FrameEvent::kSent);
    EXPECT_EQ(records[0].payload, request);
    EXPECT_EQ(records[1].direction, FrameEvent::kReceived);
    EXPECT_EQ(records[1].fault, FrameEvent::kGood);
    EXPECT_EQ(records[1].payload, reply);
    EXPECT_EQ(records[2].fault, FrameEvent::kBadCrc);
    EXPECT_EQ(records[2].payload, reply);
    EXPECT_EQ(records[3].fault, FrameEvent::kBadLength);
    EXPECT_TRUE(records[3].payload.empty());
    EXPECT_EQ(records[3].lengthByte, 0xC8);
    EXPECT_EQ(records[4].fault, FrameEvent::kBadLength);
    EXPECT_EQ(records[4].lengthByte, 0x02);
    // Only the good frame was queued for the handlers.
    EXPECT_NE(m_link.Dequeue(), nullptr);
    EXPECT_EQ(m_link.Dequeue(), nullptr);
}

TEST_F(LinkFrameReportTest, ARefusedSendReportsNothing) {
    m_link.SetControllerDetected(0);
    const Bytes request = {0x00, 0xFD, 0x06, 0x02, 0x01};
    EXPECT_EQ(m_link.Send(request.data(), request.size()), 0u);
    EXPECT_TRUE(m_monitor.Take().empty());
}

}  // namespace
}  // namespace corvane
