// What the activity log does when its folder is missing or the disk refuses a write.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LogFileTestSupport.h"
#include "log/LogFile.h"
#include "support/RecordingMessageBox.h"
#include "ui/MessageBox.h"

namespace corvane::test {
namespace {

// Checks how CLogFile behaves when its folder is missing, a write fails or a write throws. A fake
// clock decides when a flush is due, ScriptedWriteLog decides how a write ends, and a message box
// double takes what the user would have been shown. LogMsg is what starts a due flush, so a test
// moves the clock at least 15 seconds past the last one and then logs a line. Boxes, PendingCount
// and the file's bytes show the outcome.
const std::time_t kStart = LocalTime(2026, 12, 18, 10, 55, 0);
const std::string kHeader = "This keystroke log was opened as:/18Dec26_10_55.txt\r\n";
constexpr unsigned kErrorBox = MB_OK | MB_ICONHAND;

// Lets a test make writes fail, stop short or throw.
class ScriptedWriteLog : public CLogFile {
  public:
    using CLogFile::CLogFile;

    // Counts down with each write let through and then stays at 0, so every later write fails
    // until a test sets it again. With 1, one write passes and the next one fails.
    std::atomic<int> writesBeforeFailure{-1};  // -1: never fail
    std::atomic<long> shortWrite{0};           // >0: the failing write first stores this many bytes
    std::atomic<int> failWith{ENOSPC};
    std::atomic<bool> throwInstead{false};

  protected:
    long WriteSome(int fd, const char* data, std::size_t size) override {
        if (writesBeforeFailure != 0) {
            if (writesBeforeFailure > 0) --writesBeforeFailure;
            return CLogFile::WriteSome(fd, data, size);
        }
        if (throwInstead) throw std::runtime_error("scripted");
        // Works once: the count is cleared after the partial write, so the call for the remaining
        // bytes falls through to the errno branch. With 7, the first call stores up to 7 bytes and
        // returns their count, and the next returns -1.
        if (shortWrite > 0) {
            long count = CLogFile::WriteSome(fd, data, static_cast<std::size_t>(shortWrite.load()));
            shortWrite = 0;
            return count;
        }
        errno = failWith;
        return -1;
    }
};

class LogFileFailureTest : public TempFolderTest {
  protected:
    std::unique_ptr<ScriptedWriteLog> MakeLog(const std::string& initialFolder) {
        auto log = std::make_unique<ScriptedWriteLog>(initialFolder, [this] { return m_clock(); });
        log->SetMessageBoxService(&m_boxes);
        return log;
    }
    std::string Dated() const { return ReadFile(m_dir / "logs/18Dec26_10_55.txt"); }

    FakeClock m_clock{kStart};
    RecordingMessageBox m_boxes;
};

TEST_F(LogFileFailureTest, MissingFolderKeepsLinesQueuedAndRetriesAtEachDueFlush) {
    const std::string missing = Dir() + "/logs";
    auto log = MakeLog(Dir());
    ASSERT_FALSE(log->StartLog(missing));
    ASSERT_EQ(m_boxes.Count(), 1u);
    // The reason ends the text (it ended in a bare colon).
    EXPECT_EQ(m_boxes.Calls()[0].text, "Log file CreateNew failed: " + missing +
                                           "/18Dec26_10_55.txt: No such file or directory");
    EXPECT_EQ(m_boxes.Calls()[0].type, kErrorBox);
    EXPECT_EQ(log->LogPath(), missing + "/18Dec26_10_55.txt") << "the new name and folder stay";

    m_clock.Set(kStart + 5);
    log->LogMsg("%s", "a");
    EXPECT_EQ(m_boxes.Count(), 1u) << "no flush is due yet";

    const std::string openError =
        "LogFile open error: " + missing + "/18Dec26_10_55.txt: No such file or directory";
    m_clock.Set(kStart + 15);
    log->LogMsg("%s", "b");
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(m_boxes.Calls()[1].text, openError);
    EXPECT_EQ(m_boxes.Calls()[1].type, kErrorBox);
    // Each later line is due again (the failed flush left the last-flush time alone) and is
    // retried, but the same failure is not shown again.
    for (int second = 16; second < 24; ++second) {
        m_clock.Set(kStart + second);
        log->LogMsg("line %d", second);
    }
    EXPECT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(log->PendingCount(), 10u);

    std::filesystem::create_directory(missing);
    m_clock.Set(kStart + 24);
    log->LogMsg("%s", "d");
    EXPECT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(log->PendingCount(), 0u);
    std::string expected = "18Dec26 10:55:05-> : a\r\n18Dec26 10:55:15-> : b\r\n";
    for (int second = 16; second < 24; ++second)
        expected += "18Dec26 10:55:" + std::to_string(second) + "-> : line " +
                    std::to_string(second) + "\r\n";
    EXPECT_EQ(Dated(), expected + "18Dec26 10:55:24-> : d\r\n");
}

TEST_F(LogFileFailureTest, EachDistinctFailureIsShownOnceUntilAFlushSucceeds) {
    const std::string folder = Dir() + "/logs";
    std::filesystem::create_directory(folder);
    auto log = MakeLog(Dir());
    ASSERT_TRUE(log->StartLog(folder));
    const std::string path = folder + "/18Dec26_10_55.txt";
    const std::string missingText = "LogFile open error: " + path + ": No such file or directory";
    const std::string notFolderText = "LogFile open error: " + folder + ": not a folder";
    std::time_t second = 0;
    // Every line comes 15 seconds after the previous one, so each starts a flush whether the one
    // before it worked or not. The running second carries over between calls and keeps the clock
    // moving forward.
    auto dueLines = [&](int count) {
        for (int i = 0; i < count; ++i) {
            second += 15;
            m_clock.Set(kStart + second);
            log->LogMsg("at %ld", static_cast<long>(second));
        }
    };
    std::vector<std::string> shown;
    auto texts = [&] {
        shown.clear();
        for (const auto& call : m_boxes.Calls()) shown.push_back(call.text);
        return shown;
    };

    std::filesystem::remove_all(folder);
    dueLines(3);
    EXPECT_EQ(texts(), std::vector<std::string>{missingText});
    std::ofstream(folder) << "a file in the folder's place";  // another reason: a new box
    dueLines(3);
    EXPECT_EQ(texts(), (std::vector<std::string>{missingText, notFolderText}));
    std::filesystem::remove(folder);
    dueLines(2);  // back to the first reason, already shown since the last good flush
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_EQ(log->PendingCount(), 8u);

    std::filesystem::create_directory(folder);
    dueLines(1);
    EXPECT_EQ(log->PendingCount(), 0u) << "every queued line reached the file";
    std::filesystem::remove_all(folder);
    dueLines(2);  // the log worked in between: the failure is news again, once
    EXPECT_EQ(texts(), (std::vector<std::string>{missingText, notFolderText, missingText}));
}

TEST_F(LogFileFailureTest, FailedWriteKeepsTheUnwrittenLinesForTheNextFlush) {
    struct Row {
        const char* name;
        long shortWrite;  // bytes of the second line that reach the disk before the failure
    };
    for (Row row : {Row{"refused", 0}, Row{"cut short", 7}}) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(m_dir / "logs");
        std::filesystem::create_directory(m_dir / "logs");
        m_boxes.Clear();
        m_clock.Set(kStart);
        auto log = MakeLog(Dir());
        ASSERT_TRUE(log->StartLog(Dir() + "/logs"));  // one write: the header
        log->LogMsg("%s", "one");
        log->LogMsg("%s", "two");
        log->writesBeforeFailure = 1;  // "one" goes out, "two" fails
        log->shortWrite = row.shortWrite;
        m_clock.Set(kStart + 20);
        log->LogMsg("%s", "three");

        ASSERT_EQ(m_boxes.Count(), 1u);
        EXPECT_EQ(m_boxes.Calls()[0].text, "LogFile update error: No space left on device");
        EXPECT_EQ(m_boxes.Calls()[0].type, kErrorBox);
        EXPECT_EQ(log->PendingCount(), 2u);
        EXPECT_TRUE(log->IsFlushDue(kStart + 21)) << "a failed flush is no flush";
        // A line cut short is cut back: the file never ends mid-line.
        EXPECT_EQ(Dated(), kHeader + "18Dec26 10:55:00-> : one\r\n");
        EXPECT_EQ(log->LostSoFar().waiting, 2u);
        EXPECT_EQ(log->LostSoFar().problem, "LogFile update error: No space left on device");

        log->writesBeforeFailure = -1;
        m_clock.Set(kStart + 21);
        log->LogMsg("%s", "four");
        EXPECT_EQ(log->PendingCount(), 0u);
        EXPECT_EQ(log->LostSoFar().Lines(), 0u);
        EXPECT_EQ(Dated(), kHeader +
                               "18Dec26 10:55:00-> : one\r\n"
                               "18Dec26 10:55:00-> : two\r\n"
                               "18Dec26 10:55:20-> : three\r\n"
                               "18Dec26 10:55:21-> : four\r\n");
    }
}

// A log that cannot be opened for a long time (a monitor running for days): what waits for it
// stays at kMaxPending lines, a plateau over any number of lines, the oldest going and counted;
// once the file can be written the count is told where the lines went missing.
TEST_F(LogFileFailureTest, WhatWaitsForAnUnwritableLogIsBoundedAndTheLostAreCounted) {
    const std::string missing = Dir() + "/logs";
    auto log = MakeLog(Dir());
    ASSERT_FALSE(log->StartLog(missing));
    constexpr std::size_t kMax = CLogFile::kMaxPending;
    const struct {
        std::size_t lines;  // logged so far
        std::size_t waiting;
        std::uint64_t dropped;
    } rows[] = {{kMax / 2, kMax / 2, 0},
                {kMax, kMax, 0},
                {2 * kMax, kMax, kMax},
                {3 * kMax, kMax, 2 * kMax}};
    std::size_t logged = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        for (; logged < row.lines; ++logged) log->LogMsg("line %zu", logged);
        EXPECT_EQ(log->PendingCount(), row.waiting);
        const CLogFile::Losses losses = log->LostSoFar();
        EXPECT_EQ(losses.waiting, row.waiting);
        EXPECT_EQ(losses.dropped, row.dropped);
        EXPECT_EQ(losses.problem, "Log file CreateNew failed: " + missing +
                                      "/18Dec26_10_55.txt: No such file or directory");
    }
    std::filesystem::create_directory(missing);
    log->FlushPending();
    EXPECT_EQ(log->PendingCount(), 0u);
    const CLogFile::Losses losses = log->LostSoFar();
    EXPECT_EQ(losses.dropped, 2 * kMax) << "the count stays for the run's end";
    EXPECT_EQ(losses.waiting, 0u);
    EXPECT_TRUE(losses.problem.empty());
    const std::string text = Dated();
    const std::string note =
        "18Dec26 10:55:00-> : 20000 lines of this log were lost while it "
        "could not be written\r\n";
    ASSERT_EQ(text.rfind(note, 0), 0u) << text.substr(0, 200);
    EXPECT_EQ(text.compare(note.size(), 26, "18Dec26 10:55:00-> : line "), 0);
    EXPECT_NE(text.find(" : line 20000\r\n"), std::string::npos) << "the newest are kept";
    EXPECT_EQ(text.find(" : line 19999\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 12), "line 29999\r\n");
}

// --no-log: nothing is queued, nothing written, nothing counted as lost.
TEST_F(LogFileFailureTest, ALogThatKeepsNothingNeverTouchesTheDisk) {
    std::filesystem::create_directory(m_dir / "logs");
    auto log = MakeLog(Dir() + "/logs");
    log->KeepNothing();
    for (int i = 0; i < 3; ++i) log->LogMsg("line %d", i);
    EXPECT_EQ(log->PendingCount(), 0u);
    log->FlushPending();
    log.reset();
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "logs"));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(LogFileFailureTest, OtherFailureQueuesAnErrorLineWithoutStartingAnotherFlush) {
    std::filesystem::create_directory(m_dir / "logs");
    auto log = MakeLog(Dir());
    ASSERT_TRUE(log->StartLog(Dir() + "/logs"));
    log->LogMsg("%s", "kept");
    log->writesBeforeFailure = 0;
    log->throwInstead = true;
    m_clock.Set(kStart + 15);
    log->LogMsg("%s", "due");  // the flush throws; the error line is queued, not flushed

    EXPECT_EQ(m_boxes.Count(), 0u);
    // The queue holds "kept", "due" and the error line. A flush started by the error line itself
    // would throw again, so that line has to wait.
    EXPECT_EQ(log->PendingCount(), 3u);
    EXPECT_EQ(Dated(), kHeader);

    // Writes work again before the log is destroyed, because its destructor does the flush that
    // brings the three lines to disk.
    log->writesBeforeFailure = -1;
    log.reset();
    const std::string text = Dated();
    EXPECT_EQ(text.rfind(kHeader + "18Dec26 10:55:00-> : kept\r\n18Dec26 10:55:15-> : due\r\n", 0),
              0u)
        << text;
    const std::string errorLine = "18Dec26 10:55:15-> : Error at ";
    const std::size_t at = text.find(errorLine);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("LogFile.cpp, line ", at), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), " \r\n\r\n") << "the format's own line feed stays";
}

TEST_F(LogFileFailureTest, FailureBoxIsShownAfterTheLockIsReleased) {
    // A box that another thread's logging would have to wait for would freeze the link
    // thread until the user answers it.
    auto log = MakeLog(Dir());
    // Plays a user who leaves the box open: while MessageBox runs, a second thread tries to log.
    // Only the first call probes, and later ones return at once.
    struct ProbingBox : IMessageBoxService {
        CLogFile* log = nullptr;
        bool otherThreadCouldLog = false;
        int calls = 0;
        int MessageBox(const std::string&, unsigned) override {
            if (++calls > 1) return IDOK;
            std::atomic<bool> done{false};
            std::thread other([&] {
                log->LogMsg("%s", "from the other thread");
                done = true;
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Sampled before the join, since afterwards done is true in any case and would prove
            // nothing about the lock.
            otherThreadCouldLog = done;
            other.join();  // finishes once we return, should the lock still be held
            return IDOK;
        }
    } probe;
    probe.log = log.get();
    log->SetMessageBoxService(&probe);
    EXPECT_FALSE(log->StartLog(Dir() + "/missing"));
    EXPECT_TRUE(probe.otherThreadCouldLog);
    // probe is declared after log and so is destroyed first. The other thread's line is still
    // queued for the missing folder, and the log's final flush must not reach a destroyed box.
    log->SetMessageBoxService(nullptr);
}

}  // namespace
}  // namespace corvane::test
