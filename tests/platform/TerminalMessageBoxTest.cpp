// The command-line tool's message boxes: prefixed lines and yes/no questions.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>
#include <vector>

#include "platform/TerminalMessageBox.h"

namespace corvane {
namespace {

// A pseudo-terminal's slave side: an input that isatty() accepts.
class PseudoTerminal {
  public:
    // Both descriptors start at -1 and the slave is opened only after grantpt() and unlockpt()
    // succeed, so a failure at any step leaves Slave() negative. That is what the tests assert on
    // before they go on. O_NOCTTY keeps the pair from becoming the test process's controlling
    // terminal.
    PseudoTerminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        }
    }
    // The master is held until here although no test reads it: once it closes, the slave counts as
    // hung up.
    ~PseudoTerminal() {
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
    }
    int Slave() const { return m_slave; }

  private:
    int m_master = -1;
    int m_slave = -1;
};

// Descriptor -1 is no terminal, which shows that a plain box needs none. MB_OK is zero, so the
// first two rows pass the same type, and the last row has no icon at all and falls back to "info:
// ".
TEST(TerminalMessageBoxTest, PlainBoxesBecomePrefixedLinesAndAnswerOk) {
    struct Row {
        unsigned type;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {MB_OK | MB_ICONHAND, "error: Log file CreateNew failed:\n"},
        {MB_ICONHAND, "error: Log file CreateNew failed:\n"},
        {MB_OK | MB_ICONEXCLAMATION, "warning: Log file CreateNew failed:\n"},
        {MB_OK | MB_ICONINFORMATION, "info: Log file CreateNew failed:\n"},
        {MB_OK, "info: Log file CreateNew failed:\n"},
    };
    for (const Row& row : rows) {
        std::ostringstream out;
        std::istringstream in;
        CTerminalMessageBox box(out, in, -1);
        EXPECT_EQ(box.MessageBox("Log file CreateNew failed:", row.type), IDOK);
        EXPECT_EQ(out.str(), row.expected) << "type " << row.type;
    }
}

// The descriptor only decides whether the question may be asked; the answer itself is read from
// the string stream, so nothing has to be typed into the pseudo-terminal.
TEST(TerminalMessageBoxTest, YesNoIsAskedOnATerminalAndReadsTheAnswer) {
    PseudoTerminal tty;
    ASSERT_GE(tty.Slave(), 0);
    struct Row {
        const char* input;
        int answer;
    };
    // Blanks around the answer and its case do not matter, while an empty line, an unknown word
    // and the end of input all count as No.
    const std::vector<Row> rows = {{"y\n", IDYES}, {"Yes\n", IDYES}, {"  y \n", IDYES},
                                   {"n\n", IDNO},  {"\n", IDNO},     {"maybe\n", IDNO},
                                   {"", IDNO}};
    for (const Row& row : rows) {
        std::ostringstream out;
        std::istringstream in(row.input);
        CTerminalMessageBox box(out, in, tty.Slave());
        EXPECT_EQ(box.MessageBox("Overwrite the setup?", MB_YESNO | MB_ICONQUESTION), row.answer)
            << "input '" << row.input << "'";
        // rfind() from position 0 can only match at the start, so this checks the prefix and lets
        // output follow the prompt.
        EXPECT_EQ(out.str().rfind("Overwrite the setup? [y/N] ", 0), 0u) << out.str();
    }
}

TEST(TerminalMessageBoxTest, YesNoWithoutATerminalIsNoUnlessYesIsAssumed) {
    int devNull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    for (bool assumeYes : {false, true}) {
        std::ostringstream out;
        std::istringstream in("y\n");  // never read: nobody was asked
        CTerminalMessageBox box(out, in, devNull);
        box.SetAssumeYes(assumeYes);
        EXPECT_EQ(box.MessageBox("Overwrite the setup?", MB_YESNO), assumeYes ? IDYES : IDNO);
        // The question is printed even when nobody can answer, so the output shows what was
        // decided.
        EXPECT_EQ(out.str().rfind("Overwrite the setup? [y/N] ", 0), 0u) << out.str();
        // A read would move the position to 2, or make tellg() return -1 once the stream has
        // failed.
        EXPECT_EQ(in.tellg(), 0) << "input must not be consumed";
    }
    close(devNull);
}

TEST(TerminalMessageBoxTest, BoxesFromTwoThreadsKeepTheirLinesWhole) {
    std::ostringstream out;
    std::istringstream in;
    CTerminalMessageBox box(out, in, -1);
    constexpr int kBoxes = 500;
    auto show = [&box](const char* text) {
        for (int i = 0; i < kBoxes; ++i) box.MessageBox(text, MB_OK | MB_ICONHAND);
    };
    std::thread a(show, "first thread's text");
    std::thread b(show, "second thread's text");
    a.join();
    b.join();
    // The output is read only after both joins, when no thread writes to it any more.
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_TRUE(line == "error: first thread's text" || line == "error: second thread's text")
            << line;
        ++count;
    }
    EXPECT_EQ(count, 2 * kBoxes);
}

// An input whose answer comes only when the test opens the gate, as a user who thinks.
class GatedAnswer : public std::streambuf {
  public:
    // The flag changes under the mutex, so a reader between testing it and going to sleep cannot
    // miss the wake-up.
    void Open() {
        std::lock_guard guard(m_mutex);
        m_bOpen = true;
        m_opened.notify_all();
    }
    bool Waiting() const { return m_bWaiting.load(); }

  protected:
    // The stream calls this when it has no characters left. The first call blocks until Open(),
    // then offers "y\n"; a later call reports end of input, so a second question would not hang.
    int_type underflow() override {
        std::unique_lock lock(m_mutex);
        // Set before the wait, which releases the mutex while it sleeps and so lets Open() in.
        m_bWaiting = true;
        m_opened.wait(lock, [this] { return m_bOpen; });
        if (m_bGiven) return traits_type::eof();
        m_bGiven = true;
        setg(m_answer, m_answer, m_answer + 2);
        return traits_type::to_int_type(m_answer[0]);
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bOpen = false;
    bool m_bGiven = false;
    std::atomic<bool> m_bWaiting{false};
    char m_answer[2] = {'y', '\n'};
};

// While the user thinks about a question, texts from other threads (the link's) still show.
TEST(TerminalMessageBoxTest, OtherTextsShowWhileAQuestionWaitsForItsAnswer) {
    PseudoTerminal tty;
    ASSERT_GE(tty.Slave(), 0);
    GatedAnswer gate;
    std::istream in(&gate);
    std::ostringstream out;
    CTerminalMessageBox box(out, in, tty.Slave());
    std::atomic<int> answer{-1};
    std::thread asker([&] { answer = box.MessageBox("Overwrite?", MB_YESNO | MB_ICONHAND); });
    // At most 500 rounds of 10 ms, about five seconds, for the asker to block in its read.
    for (int i = 0; i < 500 && !gate.Waiting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(gate.Waiting());
    std::atomic<bool> shown{false};
    std::thread other([&] {
        box.MessageBox("line from the link", MB_OK | MB_ICONHAND);
        shown = true;
    });
    // Polled with a limit instead of joined: a text stuck behind the question would make join()
    // wait for a gate that is opened only further down.
    for (int i = 0; i < 500 && !shown; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(shown) << "the text waited behind the question";
    gate.Open();
    asker.join();
    other.join();
    EXPECT_EQ(answer, IDYES);
    // The prompt ends without a line break and the typed answer is not echoed to the stream, so
    // the other text follows on the same line.
    EXPECT_EQ(out.str(), "Overwrite? [y/N] error: line from the link\n");
}

}  // namespace
}  // namespace corvane
