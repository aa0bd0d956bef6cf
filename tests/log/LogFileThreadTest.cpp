// Both threads write the log: no line may be lost, torn or mixed with another.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "LogFileTestSupport.h"
#include "log/LogFile.h"

namespace corvane::test {
namespace {

TEST_F(TempFolderTest, ConcurrentLoggingLosesNoLineAndKeepsLinesWhole) {
    constexpr int kThreads = 2;
    constexpr int kLines = 3000;
    // Time moves one second every 20 readings, so flushes happen while both threads log.
    std::atomic<long> readings{0};
    const std::time_t start = LocalTime(2026, 12, 18, 10, 55, 0);
    auto log = std::make_unique<CLogFile>(Dir(), [&] { return start + readings++ / 20; });
    ASSERT_TRUE(log->StartLog(Dir()));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log->LogMsg("thread %d line %d of a longer text", t, i);
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string path = log->LogPath();
    log.reset();

    std::istringstream file(ReadFile(path));
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line.rfind("This keystroke log was opened as:/", 0), 0u);
    std::map<int, int> next;  // thread -> the line number expected next
    int total = 0;
    while (std::getline(file, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        int t = -1, i = -1;
        char tail[32] = {};
        ASSERT_EQ(
            std::sscanf(line.c_str(), "%*s %*s : thread %d line %d of a %31[^\r]", &t, &i, tail), 3)
            << line;
        ASSERT_STREQ(tail, "longer text") << line;
        ASSERT_EQ(i, next[t]) << "thread " << t << " out of order or lost a line";
        ++next[t];
        ++total;
    }
    EXPECT_EQ(total, kThreads * kLines);
}

}  // namespace
}  // namespace corvane::test
