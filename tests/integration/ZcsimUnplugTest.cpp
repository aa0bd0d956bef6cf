// corvane-zcsim on a pseudo-terminal, the tty backend and the controller link: the line is
// pulled in the middle of a reply frame and a controller comes back on a new terminal behind
// the same path, a hundred times (a fresh simulator each round: it pulls the line once).
// Each round the link must reconnect, deliver every reply that was sent whole exactly once
// and in order, never the cut one, and leave the process's descriptor count where it was.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "WireStream.h"
#include "link/ControllerLink.h"
#include "platform/posix/TtyD2xx.h"
#include "sim/ZoneControllerSim.h"
#include "support/ChildProcess.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

const Bytes kFirmwareQuery = {0x00, 0xFD, 6, 1};
const Bytes kStatusQuery = {0x00, 0xFD, 6, 3};
const Bytes kSerialQuery = {0x00, 0xFD, 6, 4};

std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
    }
    return n;
}

// The reply frame the simulator sends for a request, from the same simulator code with the
// program's default settings.
Bytes ReplyFrame(const Bytes& request) {
    CZoneControllerSim sim{SimSettings{}};
    const Bytes frame = EncodeFrame(0, request);
    sim.Receive(frame.data(), frame.size());
    Bytes out;
    for (const SimChunk& chunk : sim.TakeOutput())
        out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
    return out;
}

Bytes PayloadOf(const Bytes& frame) {
    const std::vector<Bytes> payloads = ReferenceDecode(frame);
    return payloads.size() == 1 ? payloads[0] : Bytes{};
}

TEST(ZcsimUnplug, HundredCutsMidFrameLoseOnlyTheCutReplyAndNoDescriptor) {
    constexpr int kRounds = 100;
    const Bytes frameA = ReplyFrame(kFirmwareQuery);
    const Bytes frameB = ReplyFrame(kStatusQuery);
    const Bytes frameC = ReplyFrame(kSerialQuery);
    const Bytes replyA = PayloadOf(frameA), replyB = PayloadOf(frameB), replyC = PayloadOf(frameC);
    ASSERT_FALSE(replyA.empty());
    ASSERT_FALSE(replyB.empty());
    ASSERT_FALSE(replyC.empty());
    // The cut falls in the middle of C. After the reconnect the receiver is still inside C
    // and takes the rest of it from the next reply, A, which must be long enough for that
    // so that B, after it, arrives whole.
    const std::size_t cut = frameC.size() / 2;
    ASSERT_GE(frameA.size(), frameC.size() - cut);
    const std::size_t unplugAfter = frameA.size() + frameB.size() + cut;
    const std::size_t fdsBefore = OpenDescriptors();

    const std::string link = (std::filesystem::temp_directory_path() /
                              ("corvane-unplug-" + std::to_string(::getpid()) + ".tty"))
                                 .string();
    const std::vector<std::string> simArgs = {
        "--link",          link, "--unplug-after-bytes", std::to_string(unplugAfter),
        "--unplug-linger", "80", "--come-back-after",    "-1"};
    auto sim = std::make_unique<ChildProcess>();
    ASSERT_TRUE(sim->Start(CORVANE_ZCSIM_PATH, simArgs));
    ASSERT_TRUE(sim->ReadOutLine(5s).has_value()) << "corvane-zcsim printed no terminal path";

    auto device = std::make_unique<CTtyD2xx>(link);
    RecordingPoster poster;
    RecordingMessageBox boxes;
    auto ctl = std::make_unique<CControllerLink>(*device, poster, boxes);
    ASSERT_TRUE(ctl->Start(5));

    std::size_t fdsAtFirstReconnect = 0, fdsAtLastReconnect = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s, round + 1)) << ctl->OpenProblem();
        ctl->SetControllerDetected(1);
        if (round == 1) fdsAtFirstReconnect = OpenDescriptors();
        fdsAtLastReconnect = OpenDescriptors();

        ASSERT_GT(ctl->Send(kFirmwareQuery.data(), kFirmwareQuery.size()), 0u);
        ASSERT_GT(ctl->Send(kStatusQuery.data(), kStatusQuery.size()), 0u);
        std::vector<Bytes> got;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((got.empty() || got.back() != replyB) &&
               std::chrono::steady_clock::now() < deadline) {
            if (InboundItem item = ctl->Dequeue()) {
                got.emplace_back(item.get() + 1, item.get() + 1 + item[0]);
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        // The cut frame is abandoned at the reconnect, so both replies arrive every round.
        EXPECT_EQ(got, (std::vector<Bytes>{replyA, replyB}));

        ASSERT_GT(ctl->Send(kSerialQuery.data(), kSerialQuery.size()), 0u);
        ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_DISCONNECTED, 5s, round + 1));
        ctl->SetControllerDetected(0);
        EXPECT_FALSE(ctl->Dequeue()) << "the cut reply was delivered";

        // The next controller appears behind the same path.
        EXPECT_EQ(sim->Terminate(), 0);
        sim = std::make_unique<ChildProcess>();
        ASSERT_TRUE(sim->Start(CORVANE_ZCSIM_PATH, simArgs));
        ASSERT_TRUE(sim->ReadOutLine(5s).has_value()) << "corvane-zcsim printed no terminal path";
    }
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s, kRounds + 1));
    EXPECT_EQ(fdsAtLastReconnect, fdsAtFirstReconnect);
    EXPECT_TRUE(boxes.Calls().empty());

    ctl->RequestStop();
    EXPECT_TRUE(ctl->WaitStopped(5s));
    ctl.reset();
    device.reset();
    EXPECT_EQ(sim->Terminate(), 0);
    sim.reset();
    EXPECT_EQ(OpenDescriptors(), fdsBefore);
    std::printf(
        "[ figures  ] %d unplugs mid-frame, %d reconnects, %d replies delivered "
        "(A and B every round), descriptors %zu -> %zu\n",
        kRounds, kRounds, 2 * kRounds, fdsAtFirstReconnect, fdsAtLastReconnect);
}

}  // namespace
}  // namespace corvane::test
