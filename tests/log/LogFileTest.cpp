// Batching, naming, line form and the persistence of the activity log.

#include <gtest/gtest.h>

#include <memory>

#include "LogFileTestSupport.h"
#include "log/LogFile.h"

namespace corvane::test {
namespace {

// Follows lines from LogMsg through the queue to the file, with a clock that moves only when a
// test sets it. A line is stamped when logged and waits until something flushes: a line arriving
// 15 or more seconds after the last flush, StartLog, FlushPending or the destructor. Reading the
// file before a flush proves the waiting, and reading it afterwards compares exact bytes.
const std::time_t kStart = LocalTime(2026, 12, 18, 10, 55, 0);
const std::string kDatedName = "/18Dec26_10_55.txt";
const std::string kHeader = "This keystroke log was opened as:/18Dec26_10_55.txt\r\n";

class LogFileTest : public TempFolderTest {
  protected:
    std::unique_ptr<CLogFile> MakeLog(const std::string& initialFolder) {
        return std::make_unique<CLogFile>(initialFolder, [this] { return m_clock(); });
    }
    // The leading slash is cut off because std::filesystem::path treats a right-hand operand that
    // starts with one as rooted and would drop the folders of m_dir.
    std::string Dated() const { return ReadFile(m_dir / kDatedName.substr(1)); }

    FakeClock m_clock{kStart};
};

TEST_F(LogFileTest, StartLogNamesTheFileFromTheStartTimeAndWritesTheHeader) {
    auto log = MakeLog(Dir());
    EXPECT_EQ(log->LogPath(), Dir() + "/logstartup.txt");
    m_clock.Set(kStart + 42);  // seconds do not show in the name
    // The trailing slash must not be doubled in the path expected below.
    ASSERT_TRUE(log->StartLog(Dir() + "/"));
    EXPECT_EQ(log->LogPath(), Dir() + kDatedName);
    EXPECT_EQ(Dated(), kHeader);
}

TEST_F(LogFileTest, LinesReachTheDiskOnlyWhenOneComesFifteenSecondsAfterTheLastFlush) {
    auto log = MakeLog(Dir());
    ASSERT_TRUE(log->StartLog(Dir()));  // counts as a flush at kStart

    m_clock.Set(kStart + 3);
    log->LogMsg("%s", "first");
    m_clock.Set(kStart + 8);
    log->LogMsg("%s", "second");
    EXPECT_EQ(Dated(), kHeader) << "lines 5 s apart right after a flush must wait";
    EXPECT_EQ(log->PendingCount(), 2u);

    m_clock.Set(kStart + 14);
    log->LogMsg("%s", "third");
    EXPECT_EQ(Dated(), kHeader) << "14 s is not yet the interval";

    m_clock.Set(kStart + 15);
    log->LogMsg("%s", "fourth");
    // The line that triggers the flush is part of the batch, and each stamp shows when its line
    // was logged, not when it was written.
    EXPECT_EQ(Dated(), kHeader +
                           "18Dec26 10:55:03-> : first\r\n"
                           "18Dec26 10:55:08-> : second\r\n"
                           "18Dec26 10:55:14-> : third\r\n"
                           "18Dec26 10:55:15-> : fourth\r\n");
    EXPECT_EQ(log->PendingCount(), 0u);

    // The interval now counts from that flush.
    m_clock.Set(kStart + 29);
    // 29 - 15 = 14 seconds, so the line waits. Counted from kStart it would be 29 and due.
    log->LogMsg("%s", "fifth");
    EXPECT_EQ(log->PendingCount(), 1u);
}

TEST_F(LogFileTest, FlushIsDueFromFifteenSecondsOnAndWhenTheClockIsSetBack) {
    auto log = MakeLog(Dir());  // last flush = construction time
    struct Row {
        std::time_t offset;
        bool due;
    };
    // The -1 row is a clock behind the last flush. It counts as due, since otherwise a clock set
    // back an hour would hold lines for over an hour.
    for (Row row : {Row{0, false}, Row{14, false}, Row{15, true}, Row{3600, true}, Row{-1, true}}) {
        EXPECT_EQ(log->IsFlushDue(kStart + row.offset), row.due) << "offset " << row.offset;
    }
}

TEST_F(LogFileTest, LinesBeforeStartLogGoToTheStartupFileInTheInitialFolder) {
    std::filesystem::create_directory(m_dir / "initial");
    std::filesystem::create_directory(m_dir / "logs");
    auto log = MakeLog(Dir() + "/initial");
    log->LogMsg("%s", "before start");
    EXPECT_EQ(log->PendingCount(), 1u);

    m_clock.Set(kStart + 2);
    // Only 2 seconds have passed, so it is StartLog and not the interval that flushes. It must do
    // so before switching paths, or the early line would land in the dated file.
    ASSERT_TRUE(log->StartLog(Dir() + "/logs"));
    EXPECT_EQ(ReadFile(m_dir / "initial/logstartup.txt"), "18Dec26 10:55:00-> : before start\r\n");

    m_clock.Set(kStart + 5);
    log->LogMsg("%s", "after start");
    log.reset();
    EXPECT_EQ(ReadFile(m_dir / "logs" / kDatedName.substr(1)),
              kHeader + "18Dec26 10:55:05-> : after start\r\n");
}

TEST_F(LogFileTest, TwoStartsInOneMinuteAppendToOneFileWithTwoHeaders) {
    auto first = MakeLog(Dir());
    ASSERT_TRUE(first->StartLog(Dir()));
    m_clock.Set(kStart + 10);
    first->LogMsg("%s", "run one");
    first.reset();  // program end

    // 10:55:40 is still the same minute, so the second log gets the same name and must append to
    // what the first one left.
    m_clock.Set(kStart + 40);
    auto second = MakeLog(Dir());
    ASSERT_TRUE(second->StartLog(Dir()));
    m_clock.Set(kStart + 45);
    second->LogMsg("%s", "run two");
    second.reset();

    EXPECT_EQ(Dated(), kHeader + "18Dec26 10:55:10-> : run one\r\n" + kHeader +
                           "18Dec26 10:55:45-> : run two\r\n");
}

TEST_F(LogFileTest, TextsArriveUnchangedWithCrLfLineEnds) {
    auto log = MakeLog(Dir());
    ASSERT_TRUE(log->StartLog(Dir()));
    // Passed as an argument, the percent signs are plain text. Used as the format, %s and %d would
    // read arguments that do not exist.
    log->LogMsg("%s", "100% done: %s %d");
    log->LogMsg("Menu Select ID: %d", 32773);
    log->LogMsg("%s, line %d: (next)", "MainFrm.cpp", 120);
    log->LogMsg("%s", "two\nlines");
    log->LogMsg("%s", "");
    log.reset();

    const std::string text = Dated();
    EXPECT_EQ(text, kHeader +
                        "18Dec26 10:55:00-> : 100% done: %s %d\r\n"
                        "18Dec26 10:55:00-> : Menu Select ID: 32773\r\n"
                        "18Dec26 10:55:00-> : MainFrm.cpp, line 120: (next)\r\n"
                        "18Dec26 10:55:00-> : two\r\nlines\r\n"
                        "18Dec26 10:55:00-> : \r\n");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
}

TEST_F(LogFileTest, LongMessagesAreNotCut) {
    auto log = MakeLog(Dir());
    ASSERT_TRUE(log->StartLog(Dir()));
    const std::string longText(5000, 'x');
    log->LogMsg("<%s>", longText.c_str());
    log.reset();
    EXPECT_EQ(Dated(), kHeader + "18Dec26 10:55:00-> : <" + longText + ">\r\n");
}

TEST_F(LogFileTest, DestructionWritesEveryQueuedLine) {
    auto log = MakeLog(Dir());
    ASSERT_TRUE(log->StartLog(Dir()));
    // The clock stands still, so no line is due and all 50 wait for the destructor.
    for (int i = 0; i < 50; ++i) log->LogMsg("line %d", i);
    EXPECT_EQ(Dated(), kHeader);
    log.reset();

    std::string expected = kHeader;
    for (int i = 0; i < 50; ++i)
        expected += "18Dec26 10:55:00-> : line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(Dated(), expected);
}

TEST_F(LogFileTest, ExplicitFlushWritesAndEmptyFlushDoesNotCreateTheFile) {
    auto log = MakeLog(Dir());
    log->FlushPending();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "logstartup.txt"));
    log->LogMsg("%s", "now");
    // No time has passed since construction, so only the explicit call can write this line. The
    // startup file gets no header.
    log->FlushPending();
    EXPECT_EQ(ReadFile(m_dir / "logstartup.txt"), "18Dec26 10:55:00-> : now\r\n");
}

}  // namespace
}  // namespace corvane::test
