// corvane ended from outside, through the real program with a pseudo-terminal as the
// controller: every signal a user's session sends, a storm of them, a reader of standard output
// that goes away and one that stops reading. Each run ends with the status a shell expects, a
// reason, and its log written to the end, within a bound.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/MessageCodes.h"
#include "sim/SimFrameWriter.h"
#include "sim/SimReplies.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class EndingSignals : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("corvane-signals-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A fresh state folder per run, so each run's log is the only one there.
    std::string FreshState() {
        const fs::path state = m_dir / ("state" + std::to_string(++m_nRuns));
        fs::create_directories(state);
        return state.string();
    }

    static std::string RunLogText(const std::string& state) {
        std::string text;
        for (const auto& entry :
             fs::directory_iterator(fs::path(state) / "RK7 Corvane Programmer")) {
            if (entry.path().extension() != ".txt" || entry.path().filename() == "logstartup.txt")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            text += buffer.str();
        }
        return text;
    }

    // Starts corvane with args on the pseudo-terminal; true once its first request went out,
    // when it has long caught every signal.
    bool StartOnPort(ChildProcess& child, PtyPair& pty, std::vector<std::string> args,
                     const std::string& state) {
        args.insert(args.end(), {"--port", pty.SlavePath()});
        if (!child.Start(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + state})) return false;
        if (!pty.ReadMaster(4, 10s).empty()) return true;
        std::string err;
        const int status = child.Finish(5s, nullptr, &err);
        ADD_FAILURE() << "no request went out (exit " << status << "): " << err;
        return false;
    }

    fs::path m_dir;
    int m_nRuns = 0;
};

// True once pid has ended (a zombie waiting to be reaped), without reading its output.
bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos || text.compare(close + 1, 3, " Z ") == 0) return true;
        if (Clock::now() >= deadline) return false;
        ::usleep(10'000);
    }
}

// Whether pid's main thread waits in a write to a pipe now.
bool WaitsInPipeWrite(pid_t pid) {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string text;
    wchan >> text;
    return text.find("pipe_write") != std::string::npos;
}

// A diagnostic text the controller sends unasked: one line of `monitor` each.
std::vector<std::uint8_t> TraceFrame(int n) {
    return BuildSimFrame(0x01, BuildDebugReply(QRY_CODE_NONE, ZC_OK,
                                               "trace line " + std::to_string(n) +
                                                   " of a controller that keeps talking"));
}

// Sends diagnostic texts (the master is non-blocking) until the program has waited in its write
// to standard output for a while.
bool FeedUntilWaitingInAWrite(PtyPair& pty, pid_t pid) {
    int waiting = 0;
    const auto deadline = Clock::now() + 20s;
    for (int i = 0; waiting < 10 && Clock::now() < deadline; ++i) {
        const std::vector<std::uint8_t> frame = TraceFrame(i);
        [[maybe_unused]] const ssize_t n = ::write(pty.Master(), frame.data(), frame.size());
        if (i % 20 == 0) {
            waiting = WaitsInPipeWrite(pid) ? waiting + 1 : 0;
            ::usleep(20'000);
        }
    }
    return waiting == 10;
}

// Every signal that a terminal (SIGHUP when it closes, SIGINT, SIGQUIT from its keys), a logout
// or a user's kill sends, while `firmware` waits for an answer that never comes: the run ends
// as after Ctrl+C, with 128 + the signal's number, and the log holds the reason and the status.
TEST_F(EndingSignals, EverySignalOfTheSessionEndsTheRunWithItsLog) {
    const struct {
        int signal;
        const char* name;
    } rows[] = {{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"},
                {SIGTERM, "SIGTERM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
                {SIGALRM, "SIGALRM"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PtyPair pty;  // takes requests, never answers
        ASSERT_TRUE(pty.Ok());
        const std::string state = FreshState();
        ChildProcess child;
        ASSERT_TRUE(StartOnPort(child, pty, {"firmware", "--wait", "60"}, state));
        ::kill(child.Pid(), row.signal);
        std::string out, err;
        const int expected = 128 + row.signal;
        EXPECT_EQ(child.Finish(10s, &out, &err), expected);
        EXPECT_EQ(err, "error: interrupted by " + std::string(row.name) + "\n");
        const std::string log = RunLogText(state);
        EXPECT_NE(log.find("error: interrupted by " + std::string(row.name)), std::string::npos)
            << log;
        EXPECT_NE(log.find("Exit status: " + std::to_string(expected)), std::string::npos) << log;
    }
}

// A storm of Ctrl+C (about 18,000) while a command waits and while it ends: the first decides, and
// none of the later ones, also those that come once the command has finished its work, reaches the
// default action.
TEST_F(EndingSignals, AStormOfInterruptsNeverKillsTheRun) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    const std::string state = FreshState();
    ChildProcess child;
    ASSERT_TRUE(StartOnPort(child, pty, {"firmware", "--wait", "60"}, state));
    // Without a pause until the process has ended (it stays a zombie until reaped, so the pid
    // is still its own).
    std::atomic<bool> ended{false};
    std::atomic<int> sent{0};
    std::thread storm([&] {
        while (!ended) {
            ::kill(child.Pid(), SIGINT);
            ++sent;
            ::usleep(20);  // paced, so the program also gets on with its ending between them
        }
    });
    EXPECT_TRUE(EndsWithin(child.Pid(), 20s));
    ended = true;
    storm.join();
    std::string out, err;
    EXPECT_EQ(child.Finish(20s, &out, &err), 130);
    EXPECT_EQ(err, "error: interrupted by SIGINT\n");
    EXPECT_NE(RunLogText(state).find("Exit status: 130"), std::string::npos);
    std::printf("[ figures  ] %d SIGINT sent to one run\n", sent.load());
}

// A reader that went away (`| head -1`, a pager quit): the write fails with EPIPE instead of
// SIGPIPE killing the program, and the run says so, ends with 1 and writes its log to the end.
TEST_F(EndingSignals, AClosedPipeIsAReportedFailure) {
    const struct {
        const char* what;
        bool monitor;
    } rows[] = {{"export to standard output", false}, {"monitor of a talking controller", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string state = FreshState();
        PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        ChildProcess child;
        if (row.monitor) {
            ASSERT_TRUE(child.Start(CORVANE_CLI_PATH, {"monitor", "--port", pty.SlavePath()},
                                    {"XDG_STATE_HOME=" + state}));
            // The port's old input is flushed when it opens: talk until a line comes.
            bool printed = false;
            for (int i = 0; i < 100 && !printed; ++i) {
                ASSERT_TRUE(pty.WriteMaster(TraceFrame(0)));
                printed = child.ReadOutLine(100ms).has_value();  // head -1 took its line
            }
            ASSERT_TRUE(printed);
            child.CloseOutput();
            for (int i = 1; i <= 20; ++i) {  // the next lines find nobody to read them
                ASSERT_TRUE(pty.WriteMaster(TraceFrame(i)));
                ::usleep(20'000);
            }
        } else {
            ASSERT_TRUE(
                child.Start(CORVANE_CLI_PATH,
                            {"export", std::string(CORVANE_TEST_DATA) + "/worked-example.cvc"},
                            {"XDG_STATE_HOME=" + state}));
            child.CloseOutput();  // gone before the program writes
        }
        std::string err;
        EXPECT_EQ(child.Finish(10s, nullptr, &err), 1);
        EXPECT_EQ(err, "error: standard output: write failed\n");
        const std::string log = RunLogText(state);
        EXPECT_NE(log.find("error: standard output: write failed"), std::string::npos) << log;
        EXPECT_NE(log.find("Exit status: 1"), std::string::npos) << log;
    }
}

// `corvane monitor | less` with the pager stopped: standard output takes nothing, the program
// waits in a write, and a quit request must end that write and the run, its log written.
TEST_F(EndingSignals, AQuitRequestEndsAWriteThatNobodyReads) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string state = FreshState();
        PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        ChildProcess child;
        ASSERT_TRUE(child.Start(CORVANE_CLI_PATH, {"monitor", "--port", pty.SlavePath()},
                                {"XDG_STATE_HOME=" + state}));
        // Far more lines than the pipe holds, until the program's main thread waits in a write.
        ::fcntl(pty.Master(), F_SETFL, O_NONBLOCK);
        if (!FeedUntilWaitingInAWrite(pty, child.Pid())) {
            std::string err;
            const int status = child.Finish(5s, nullptr, &err);
            FAIL() << "never waited in its write (exit " << status << "): " << err;
        }
        ::kill(child.Pid(), signal);
        // Nothing is read meanwhile: only the request may end the write.
        EXPECT_TRUE(EndsWithin(child.Pid(), 5s)) << "still waiting in its write";
        std::string err;
        EXPECT_EQ(child.Finish(10s, nullptr, &err), 1);
        EXPECT_EQ(err, "error: standard output: write failed\n");
        const std::string log = RunLogText(state);
        EXPECT_NE(log.find("info: stopped by SIG"), std::string::npos) << log;
        EXPECT_NE(log.find("Exit status: 1"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace corvane::test
