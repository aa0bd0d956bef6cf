// The command-line tool and the link when the far end misbehaves or the disk refuses: a
// controller that never answers, a controller that never reads, a log folder that cannot be
// written. Each must end within a bound, say what went wrong, and never crash.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/ControllerLink.h"
#include "platform/posix/TtyD2xx.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class CliFault : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("corvane-clifault-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "state");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    ProgramResult Corvane(const std::vector<std::string>& args, const std::string& stateHome,
                          std::chrono::milliseconds* elapsed = nullptr) {
        const auto start = Clock::now();
        ProgramResult r = RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + stateHome}, 30s);
        if (elapsed)
            *elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return r;
    }

    fs::path m_dir;
};

TEST_F(CliFault, ControllerThatNeverAnswersEndsAfterTheWaitWithAReason) {
    PtyPair pty;  // opens and takes requests, never answers
    ASSERT_TRUE(pty.Ok());
    std::chrono::milliseconds elapsed{};
    const ProgramResult r = Corvane({"firmware", "--port", pty.SlavePath(), "--wait", "1"},
                                    (m_dir / "state").string(), &elapsed);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no reply from the Zone Controller within the wait"), std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_LT(elapsed, 6s);
    // The request did go out.
    EXPECT_FALSE(pty.ReadMaster(4, 1s).empty());
}

TEST_F(CliFault, ControllerThatNeverReadsFailsAWriteWithinABoundAndStopsPromptly) {
    PtyPair pty;  // nobody reads the master: the terminal's buffer fills up
    ASSERT_TRUE(pty.Ok());
    CTtyD2xx device(pty.SlavePath());
    RecordingPoster poster;
    RecordingMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    ASSERT_TRUE(link.Start(5));
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s)) << link.OpenProblem();
    link.SetControllerDetected(1);

    std::vector<std::uint8_t> payload(185, 0x1B);  // the longest frame on the wire
    payload[0] = 0x00;
    payload[1] = 0xFD;
    // The sender (the user-interface thread) never waits on the device: its longest Send is
    // measured while the link thread's writes stall on the full terminal.
    int sent = 0;
    std::chrono::microseconds longest{};
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline && poster.Count(WM_CONTROLLER_FAILED) == 0) {
        const auto start = Clock::now();
        const std::size_t n = link.Send(payload.data(), payload.size());
        longest = std::max(
            longest, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start));
        if (n != 0)
            ++sent;
        else
            std::this_thread::sleep_for(5ms);  // the link's queue is full: try again later
    }
    EXPECT_GT(sent, 0);
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_FAILED, 5s))
        << "a write that could not go out was not reported";
    const std::string failure = link.TakeFailure();
    EXPECT_EQ(failure, "USB function Write failed: FT_IO_ERROR");
    EXPECT_EQ(poster.Count(WM_CONTROLLER_FAILED), 1u) << "told once per connection";
    EXPECT_TRUE(boxes.Calls().empty()) << "no box from the link thread";
    EXPECT_LT(longest, 20ms);
    const auto stopStart = Clock::now();
    link.RequestStop();
    EXPECT_TRUE(link.WaitStopped(5s));
    EXPECT_LT(Clock::now() - stopStart, 2s);
    std::printf(
        "[ figures  ] never-reading controller: %d frames handed over, the longest Send took "
        "%lld us, failure: %s\n",
        sent, static_cast<long long>(longest.count()), failure.c_str());
}

// The command still does its work; the run then says its log could not be kept and ends with
// status 1, unless --no-log asked for none.
TEST_F(CliFault, LogFolderThatCannotBeWrittenDoesNotStopTheTool) {
    // A regular file where the state folder should be: nothing can be created inside it,
    // not even by root.
    const fs::path blocker = m_dir / "not-a-folder";
    std::ofstream(blocker) << "x";
    const std::string stateHome = (blocker / "state").string();

    const ProgramResult info = Corvane({"firmware", "--simulator", "--wait", "3"}, stateHome);
    EXPECT_EQ(info.exitCode, 1) << info.err;
    EXPECT_NE(info.out.find("Zone Controller Firmware version"), std::string::npos) << info.out;
    EXPECT_NE(info.err.find("lines could not be written (LogFile open error: "), std::string::npos)
        << info.err;

    const std::string example = std::string(CORVANE_TEST_DATA) + "/worked-example.cvc";
    const ProgramResult show = Corvane({"show", example}, stateHome);
    EXPECT_EQ(show.exitCode, 1) << show.err;
    EXPECT_NE(show.out.find("Lobby"), std::string::npos) << show.out;

    const ProgramResult noLog = Corvane({"--no-log", "show", example}, stateHome);
    EXPECT_EQ(noLog.exitCode, 0) << noLog.err;
    EXPECT_NE(noLog.out.find("Lobby"), std::string::npos) << noLog.out;
    EXPECT_TRUE(noLog.err.empty()) << noLog.err;
    std::printf(
        "[ figures  ] unwritable log folder: firmware exit %d, show exit %d, show --no-log "
        "exit %d; stderr: %s\n",
        info.exitCode, show.exitCode, noLog.exitCode, info.err.c_str());
}

}  // namespace
}  // namespace corvane::test
