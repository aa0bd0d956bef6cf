// corvane whose activity log cannot be kept, through the real program: a state folder that
// cannot be made, a full disk (a small tmpfs, where the test may mount one), and a monitor that
// runs for long with a log it cannot open. The run says how many lines were lost and why, ends
// with status 1 unless --no-log was given, the file never ends mid-line, and what waits for the
// log stays bounded however many lines come.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/MessageCodes.h"
#include "sim/SimFrameWriter.h"
#include "sim/SimReplies.h"
#include "support/ChildProcess.h"
#include "support/MemoryPlateau.h"
#include "support/PtyPair.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::uint8_t> TraceFrame(int n) {
    return BuildSimFrame(0x01, BuildDebugReply(QRY_CODE_NONE, ZC_OK,
                                               "trace line " + std::to_string(n) +
                                                   " of a controller that keeps talking"));
}

// The count in "error: activity log: N lines could not be written (...)", or -1.
long LostCount(const std::string& err) {
    std::smatch match;
    if (!std::regex_search(err, match,
                           std::regex("error: activity log: ([0-9]+) lines? could "
                                      "not be written")))
        return -1;
    return std::stol(match[1]);
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

class LogLoss : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("corvane-logloss-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // A regular file where the state folder's parent should be: nothing can be made in
        // it, not even by root.
        std::ofstream(m_dir / "not-a-folder") << "x";
        m_unusable = (m_dir / "not-a-folder" / "state").string();
    }
    void TearDown() override {
        if (m_bMounted) ::umount(m_full.c_str());
        fs::remove_all(m_dir);
    }

    // A 64 KiB tmpfs as the state home; false where the test may not mount one.
    bool MountSmallDisk() {
        m_full = (m_dir / "full").string();
        fs::create_directories(m_full);
        m_bMounted = ::mount("tmpfs", m_full.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        return m_bMounted;
    }

    // monitor on a pseudo-terminal that sends lines diagnostic texts, each read back from
    // standard output; then SIGINT. The exit status, standard error.
    ProgramResult MonitorLines(const std::string& stateHome, int lines,
                               std::vector<long>* residentKiB = nullptr, int step = 0) {
        PtyPair pty;
        ProgramResult result;
        if (!pty.Ok()) return result;
        ChildProcess child;
        if (!child.Start(CORVANE_CLI_PATH, {"monitor", "--port", pty.SlavePath()},
                         {"XDG_STATE_HOME=" + stateHome, AsanOptionsWithoutQuarantine()}))
            return result;
        // The port's old input is flushed when it opens: talk until a line comes.
        bool printed = false;
        for (int i = 0; i < 100 && !printed; ++i) {
            pty.WriteMaster(TraceFrame(0));
            printed = child.ReadOutLine(100ms).has_value();
        }
        if (!printed) return result;
        // In batches the terminal holds, each read back before the next: the program took it.
        constexpr int kBatch = 400;
        for (int i = 1; i < lines;) {
            std::vector<std::uint8_t> bytes;
            const int end = std::min(lines, i + kBatch);
            for (int n = i; n < end; ++n) {
                const std::vector<std::uint8_t> frame = TraceFrame(n);
                bytes.insert(bytes.end(), frame.begin(), frame.end());
            }
            if (!pty.WriteMaster(bytes)) return result;
            for (; i < end; ++i) {
                if (!child.ReadOutLine(5s)) return result;
                if (residentKiB != nullptr && step > 0 && i % step == 0)
                    residentKiB->push_back(ResidentKiB(child.Pid()));
            }
        }
        ::kill(child.Pid(), SIGINT);
        result.exitCode = child.Finish(10s, &result.out, &result.err);
        return result;
    }

    ProgramResult Corvane(const std::vector<std::string>& args, const std::string& stateHome) {
        return RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + stateHome}, 30s);
    }

    fs::path m_dir;
    std::string m_unusable;
    std::string m_full;
    bool m_bMounted = false;
};

// A log that cannot be kept fails a run that did its work, says how many lines and why;
// --no-log keeps none and so fails nothing.
TEST_F(LogLoss, ARunWhoseLogCannotBeKeptSaysSoAndFails) {
    const std::string example = std::string(CORVANE_TEST_DATA) + "/worked-example.cvc";
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* out;  // found on standard output: the command did its work
        bool told;        // "error: activity log: N lines could not be written (REASON)"
    } rows[] = {
        {{"firmware", "--simulator", "--wait", "3"}, 1, "Zone Controller Firmware version", true},
        {{"show", example}, 1, "Lobby", true},
        {{"--no-log", "firmware", "--simulator", "--wait", "3"},
         0,
         "Zone Controller Firmware version",
         false},
        {{"--no-log", "show", example}, 0, "Lobby", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1]);
        const ProgramResult r = Corvane(row.args, m_unusable);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
        EXPECT_NE(r.out.find(row.out), std::string::npos) << r.out;
        if (row.told) {
            EXPECT_GT(LostCount(r.err), 0) << r.err;
            EXPECT_NE(r.err.find("could not be written (LogFile open error: " + m_unusable),
                      std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find("Not a directory)\n"), std::string::npos) << r.err;
        } else {
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
}

// A full disk: the log takes what fits, in whole lines, and the run says how many of the rest
// could not be written.
TEST_F(LogLoss, AFullDiskEndsTheLogOnAWholeLineAndCountsTheRest) {
    if (!MountSmallDisk()) GTEST_SKIP() << "no tmpfs can be mounted here";
    constexpr int kLines = 3000;  // about 270 KB of log for 64 KiB of disk
    const ProgramResult r = MonitorLines(m_full, kLines);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const long lost = LostCount(r.err);
    EXPECT_GT(lost, 0) << r.err;
    EXPECT_NE(r.err.find("(LogFile update error: No space left on device)\n"), std::string::npos)
        << r.err;
    std::string text;
    for (const auto& entry : fs::directory_iterator(fs::path(m_full) / "RK7 Corvane Programmer")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text += buffer.str();
    }
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "the file ends mid-line";
    long inFile = 0;
    for (std::size_t at = text.find("trace line "); at != std::string::npos;
         at = text.find("trace line ", at + 1))
        ++inFile;
    // Every trace line is in the file or among those counted (which also count the run's
    // other lines).
    EXPECT_GE(inFile + lost, kLines);
    EXPECT_LT(inFile, kLines);
    std::printf(
        "[ figures  ] full disk (64 KiB tmpfs): %ld of %d trace lines reached the log, "
        "%ld lines reported lost, exit %d\n",
        inFile, kLines, lost, r.exitCode);
}

// A monitor with a log it cannot open: its memory stays on a plateau over a fixed number of
// lines instead of growing with each (140 B a line before).
TEST_F(LogLoss, AnUnopenableLogKeepsMemoryOnAPlateau) {
    constexpr int kLines = 40'000;
    constexpr int kStep = 5'000;
    std::vector<long> resident;
    const ProgramResult r = MonitorLines(m_unusable, kLines, &resident, kStep);
    ASSERT_EQ(resident.size(), static_cast<std::size_t>(kLines / kStep - 1)) << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_GE(LostCount(r.err), kLines - 10'000) << r.err;
    // From 15,000 lines on (past the 10,000 that may wait) to 35,000: unbounded, those 20,000
    // lines would have added about 2.7 MiB.
    const long growth = resident.back() - resident[2];
    EXPECT_LT(growth, 512) << "KiB from 15,000 to 35,000 lines";
    std::string figures;
    for (std::size_t i = 0; i < resident.size(); ++i)
        figures += " " + std::to_string((i + 1) * kStep) + ":" + std::to_string(resident[i]);
    std::printf(
        "[ figures  ] unopenable log, monitor resident KiB after lines:%s; growth from "
        "15,000 to 35,000 lines %ld KiB\n",
        figures.c_str(), growth);
}

}  // namespace
}  // namespace corvane::test
