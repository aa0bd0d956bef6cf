// The command-line tool's message boxes: prefixed lines and yes/no questions.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <thread>
#include <vector>

#include "platform/TerminalMessageBox.h"

namespace corvane {
namespace {

// A pseudo-terminal's slave side: an input that isatty() accepts.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
    }
    int Slave() const { return m_slave; }

  private:
    int m_master = -1;
    int m_slave = -1;
};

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

TEST(TerminalMessageBoxTest, YesNoIsAskedOnATerminalAndReadsTheAnswer) {
    PseudoTerminal tty;
    ASSERT_GE(tty.Slave(), 0);
    struct Row {
        const char* input;
        int answer;
    };
    const std::vector<Row> rows = {{"y\n", IDYES}, {"Yes\n", IDYES}, {"  y \n", IDYES},
                                   {"n\n", IDNO},  {"\n", IDNO},     {"maybe\n", IDNO},
                                   {"", IDNO}};
    for (const Row& row : rows) {
        std::ostringstream out;
        std::istringstream in(row.input);
        CTerminalMessageBox box(out, in, tty.Slave());
        EXPECT_EQ(box.MessageBox("Overwrite the setup?", MB_YESNO | MB_ICONQUESTION), row.answer)
            << "input '" << row.input << "'";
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
        EXPECT_EQ(out.str().rfind("Overwrite the setup? [y/N] ", 0), 0u) << out.str();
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

}  // namespace
}  // namespace corvane
