// The link between its ticks: it waits on the device, so what arrives is read when it arrives
// and what is sent goes out when it is handed over, not at the next tick. The period here is
// far longer than every bound, so only a wake-up can meet them; the bounds themselves are loose
// (a loaded machine), the figures are measured by bench/link_latency.sh.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "link/ControllerLink.h"
#include "link/LinkTestLog.h"
#include "platform/posix/TtyD2xx.h"
#include "sim/SimulatedD2xx.h"
#include "support/FakeD2xx.h"
#include "support/PtyPair.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kLongPeriodMs = 20000;
constexpr auto kBound = 2s;  // a tenth of the period

const Bytes kVersionQuery = {0x00, 0xFD, 0x06, 0x01};

Bytes Frame(const Bytes& payload) {
    CFrameCodec codec;
    codec.ResetCodec();
    EXPECT_TRUE(codec.AssembleFrame(payload.data(), payload.size()));
    return Bytes(codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength());
}

// A link on device, started with the long period, connected; stopped at the end.
struct RunningLink {
    explicit RunningLink(ID2xx& device) : link(device, poster, boxes) {
        started = Clock::now();
        EXPECT_TRUE(link.Start(kLongPeriodMs));
        // The first tick comes at once: the port is opened at the start, not a period later.
        EXPECT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, kBound)) << link.OpenProblem();
        link.SetControllerDetected(1);
    }
    ~RunningLink() {
        const auto stop = Clock::now();
        link.RequestStop();
        EXPECT_TRUE(link.WaitStopped(kBound));
        EXPECT_LT(Clock::now() - stop, kBound) << "a stop ends the wait on the device";
        EXPECT_EQ(boxes.Count(), 0u);
    }
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    Clock::time_point started;
    CControllerLink link;
};

TEST(LinkWakeTest, ScriptedDeviceBytesAndSendsWakeTheLink) {
    test::FakeD2xx device;
    RunningLink running(device);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        device.ClearWritten();
        ASSERT_GT(running.link.Send(kVersionQuery.data(), kVersionQuery.size()), 0u);
        const auto deadline = Clock::now() + kBound;
        while (device.Written().empty() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(device.Written(), Frame(kVersionQuery));

        // Its reply (the same kind; the fake does not answer by itself).
        device.Feed(Frame(kVersionQuery));
        ASSERT_TRUE(running.poster.WaitFor(WM_USER, kBound, round + 1u));
        ASSERT_TRUE(running.link.Dequeue());
    }
    EXPECT_LT(Clock::now() - running.started, std::chrono::milliseconds(kLongPeriodMs));
}

TEST(LinkWakeTest, PseudoTerminalBytesAndSendsWakeTheLink) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    CTtyD2xx device(pty.SlavePath());
    RunningLink running(device);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const Bytes frame = Frame(kVersionQuery);
        ASSERT_EQ(running.link.Send(kVersionQuery.data(), kVersionQuery.size()), frame.size());
        EXPECT_EQ(pty.ReadMaster(frame.size(), kBound), frame);

        ASSERT_TRUE(pty.WriteMaster(frame));  // the reply, as a controller would send it
        ASSERT_TRUE(running.poster.WaitFor(WM_USER, kBound, round + 1u));
        ASSERT_TRUE(running.link.Dequeue());
    }
}

TEST(LinkWakeTest, SimulatedControllerAnswersBetweenTicks) {
    SimSettings settings;
    settings.faults.wireTiming = true;  // the answer is due 19200 baud later, not at once
    CSimulatedD2xx device(settings);
    RunningLink running(device);
    for (std::size_t round = 1; round <= 3; ++round) {
        ASSERT_GT(running.link.Send(kVersionQuery.data(), kVersionQuery.size()), 0u);
        ASSERT_TRUE(running.poster.WaitFor(WM_USER, kBound, round)) << "round " << round;
        ASSERT_TRUE(running.link.Dequeue());
    }
}

// A bridge that stops taking bytes holds the link thread, never the sender.
TEST(LinkWakeTest, AStalledWriteNeverHoldsTheSender) {
    test::FakeD2xx device;
    RunningLink running(device);
    device.StallWrites(300ms);
    Clock::duration longest{};
    for (int i = 0; i < 10; ++i) {
        const auto start = Clock::now();
        running.link.Send(kVersionQuery.data(), kVersionQuery.size());
        longest = std::max(longest, Clock::now() - start);
    }
    EXPECT_LT(longest, 20ms);
    ASSERT_TRUE(running.poster.WaitFor(WM_CONTROLLER_FAILED, kBound));
    EXPECT_EQ(running.link.TakeFailure(), "USB function Write failed: FT_IO_ERROR");
    std::printf("[ figures  ] stalled write: the longest Send took %lld us\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
}

}  // namespace
}  // namespace corvane
