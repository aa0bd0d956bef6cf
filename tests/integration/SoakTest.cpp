// Soak: ten thousand request and reply cycles through the command-line tool's code path
// (device session, controller link, shared dispatcher and reply handlers) against the
// in-process simulated controller. Every request must get exactly one reply (a lost one
// times out, a repeated one shows its lines twice), and resident memory must stay flat from
// the first thousand cycles to the last.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>

#include "cli/CommandServices.h"
#include "cli/DeviceSession.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"

#if defined(__SANITIZE_ADDRESS__)
// ASan holds freed blocks back (256 MB by default) to catch use after free; that would read
// as growth here. Leaks are still reported at exit.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}
// ASan also keeps every allocation stack it has not seen before, for its reports; under load
// the threads' interleavings bring new ones for a while (160 to 310 KiB over the run). The
// plain builds hold the program itself to the tight bound.
constexpr long kGrowthBoundKiB = 1024;
#else
constexpr long kGrowthBoundKiB = 256;
#endif

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Counts the lines the tool prints instead of printing them.
class LineCounter : public std::streambuf {
  public:
    long lines = 0;

  protected:
    int overflow(int c) override {
        if (c == '\n') ++lines;
        return c;
    }
};

class Soak : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Before anything logs: the activity log goes to a folder of our own.
        s_state =
            std::filesystem::temp_directory_path() / ("corvane-soak-" + std::to_string(::getpid()));
        std::filesystem::create_directories(s_state);
        ::setenv("XDG_STATE_HOME", s_state.c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_state); }

    static std::filesystem::path s_state;
};
std::filesystem::path Soak::s_state;

TEST_F(Soak, TenThousandCyclesNoLostOrRepeatedReplyAndFlatMemory) {
    constexpr int kCycles = 10000;
    constexpr std::uint32_t kPeriodMs = 1;  // the tool uses 50 ms; 1 ms keeps this short
    LineCounter counter;
    std::streambuf* const saved = std::cout.rdbuf(&counter);

    cli::DeviceOptions options;
    options.simulator = true;
    options.waitSeconds = 5;
    options.periodMs = kPeriodMs;
    long rssAt1000 = 0, rssAtEnd = 0, rssAtStart = 0;
    int cycles = 0;
    {
        cli::CDeviceSession session(options);
        cli::CCommandServices services(session);
        ASSERT_TRUE(services.Connect());

        const struct {
            std::vector<std::uint8_t> request;
            std::uint8_t code;
        } queries[] = {
            {BuildVersionQuery(), QRY_CODE_VERS},
            {BuildDevStatesQuery(), QRY_DEV_STATES},
            {BuildSerialNumQuery(), QRY_DEV_SNUM},
        };
        int shownPerReply[3] = {-1, -1, -1};
        const auto deadline = Clock::now() + 150s;
        rssAtStart = ResidentKiB();
        for (; cycles < kCycles && Clock::now() < deadline; ++cycles) {
            const auto& q = queries[cycles % 3];
            const int before = services.Shown();
            ASSERT_TRUE(services.Send(q.request)) << "cycle " << cycles;
            std::vector<std::uint8_t> reply;
            ASSERT_TRUE(services.DispatchUntil(
                [&](const std::vector<std::uint8_t>& p) { return cli::IsQueryReply(p, q.code); },
                5s, &reply))
                << "no reply in cycle " << cycles;
            const int shown = services.Shown() - before;
            int& expected = shownPerReply[cycles % 3];
            if (expected < 0) expected = shown;
            ASSERT_EQ(shown, expected) << "a reply came twice or went missing in cycle " << cycles;

            if ((cycles + 1) % 1000 == 0) {
                // The log writes its lines every 15 s of logging; write them now, so what is
                // measured is the program and not the length of the log's queue.
                g_LogFile.FlushPending();
                if (cycles + 1 == 1000) rssAt1000 = ResidentKiB();
                rssAtEnd = ResidentKiB();
            }
        }
        // Nothing is left over once the last reply has been handled.
        EXPECT_FALSE(session.NextItem(100ms));
        EXPECT_GT(shownPerReply[0], 0);
    }
    std::cout.rdbuf(saved);

    EXPECT_EQ(cycles, kCycles) << "the run did not finish within its time bound";
    EXPECT_LE(rssAtEnd - rssAt1000, kGrowthBoundKiB)
        << "resident memory grew from " << rssAt1000 << " KiB to " << rssAtEnd << " KiB";
    std::printf(
        "[ figures  ] soak: %d request/reply cycles at a %u ms link period, %ld lines "
        "printed, RSS %ld KiB at start, %ld KiB after 1000 cycles, %ld KiB at the end\n",
        cycles, kPeriodMs, counter.lines, rssAtStart, rssAt1000, rssAtEnd);
}

}  // namespace
}  // namespace corvane::test
