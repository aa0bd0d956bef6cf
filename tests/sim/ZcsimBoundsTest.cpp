// corvane-zcsim under a client that floods it: the replies waiting to go out are bounded, so
// the simulator's memory stays flat however many requests are offered, and nothing it took is
// lost. Memory is read from /proc as the requests go, over a fixed number offered.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SimTestSupport.h"
#include "support/ChildProcess.h"
#include "support/MemoryPlateau.h"
#include "support/TempFolder.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

const Bytes kConfigQuery = {0x00, 0xFD, 6, 2, 1};

// Resident memory of a process in KiB, or -1.
long ResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The simulator is told to hold no freed blocks back in a sanitizer build.
std::string SimEnvironment() {
    return AsanOptionsWithoutQuarantine();
}

struct FloodResult {
    long taken = 0;        // queries the terminal accepted
    long startKib = 0;     // after the first reply
    long peakKib = 0;      // the highest seen while offering
    long repliesRead = 0;  // whole reply frames the client read
};

// Offers `offered` configuration queries as fast as the terminal takes them; a client that
// reads takes whatever has come between writes. Offering stops early once the terminal has
// taken nothing for 300 ms: the simulator has stopped reading.
FloodResult Flood(pid_t sim, int fd, long offered, bool reads) {
    ProgramSide program;
    const Bytes frame = program.Frame(kConfigQuery);
    FloodResult result;
    Bytes in(4096);
    const auto readAll = [&] {
        for (;;) {
            const ssize_t n = ::read(fd, in.data(), in.size());
            if (n <= 0) return;
            result.repliesRead +=
                static_cast<long>(program.Decode(Bytes(in.begin(), in.begin() + n)).size());
        }
    };
    // One query answered first, so what the simulator needs anyway is in the baseline.
    EXPECT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    for (int i = 0; i < 100 && result.repliesRead == 0; ++i) {
        pollfd pfd{fd, POLLIN, 0};
        ::poll(&pfd, 1, 50);
        readAll();
    }
    EXPECT_EQ(result.repliesRead, 1);
    result.startKib = result.peakKib = ResidentKib(sim);
    auto lastWrite = std::chrono::steady_clock::now();
    for (long i = 0; i < offered; ++i) {
        std::size_t at = 0;
        while (at < frame.size()) {
            const ssize_t n = ::write(fd, frame.data() + at, frame.size() - at);
            if (n > 0) {
                at += static_cast<std::size_t>(n);
                lastWrite = std::chrono::steady_clock::now();
                continue;
            }
            if (std::chrono::steady_clock::now() - lastWrite > 300ms) return result;  // held
            if (reads) readAll();
            pollfd pfd{fd, static_cast<short>(POLLOUT | (reads ? POLLIN : 0)), 0};
            ::poll(&pfd, 1, 50);
        }
        ++result.taken;
        if (i % 1000 == 0) result.peakKib = std::max(result.peakKib, ResidentKib(sim));
    }
    result.peakKib = std::max(result.peakKib, ResidentKib(sim));
    return result;
}

TEST(ZcsimBounds, RepliesWaitingToGoOutAreBounded) {
    struct Row {
        const char* what;
        std::vector<std::string> args;
        bool reads;
    };
    const Row rows[] = {
        {"a client that writes and never reads", {}, false},
        {"--wire-timing, a client that reads everything", {"--wire-timing"}, true},
    };
    constexpr long kOffered = 50'000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTempFolder dir;
        ASSERT_FALSE(dir.Path().empty());
        const std::string link = (dir / "zc").string();
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--link", link});
        ChildProcess sim;
        ASSERT_TRUE(sim.Start(CORVANE_ZCSIM_PATH, args, {SimEnvironment()}));
        ASSERT_TRUE(sim.ReadOutLine(5s).has_value());
        const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);

        const FloodResult flood = Flood(sim.Pid(), fd, kOffered, row.reads);
        const long growth = flood.peakKib - flood.startKib;
        std::printf(
            "[ figures  ] %s: %ld of %ld queries taken, resident %ld KiB -> %ld KiB "
            "(+%ld KiB)\n",
            row.what, flood.taken, kOffered, flood.startKib, flood.peakKib, growth);
        EXPECT_LT(growth, 1024) << "the simulator grew with the requests it was offered";

        if (!row.reads) {
            // Held, not dropped: once the client reads, every query taken is answered.
            FloodResult drained;
            ProgramSide program;
            Bytes in(4096);
            for (;;) {
                pollfd pfd{fd, POLLIN, 0};
                if (::poll(&pfd, 1, 500) <= 0) break;
                const ssize_t n = ::read(fd, in.data(), in.size());
                if (n <= 0) break;
                drained.repliesRead +=
                    static_cast<long>(program.Decode(Bytes(in.begin(), in.begin() + n)).size());
            }
            EXPECT_EQ(drained.repliesRead, flood.taken);
        }
        ::close(fd);
        EXPECT_EQ(sim.Terminate(), 0);
    }
}

}  // namespace
}  // namespace corvane::test
