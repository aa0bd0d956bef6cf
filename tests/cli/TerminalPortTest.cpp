// corvane never takes a terminal that a session uses (a shell's, a login's, its own): given one
// as --port, by a link or as /dev/tty, it says why and leaves the terminal as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/SessionTerminal.h"
#include "support/TempFolder.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

// The settings a program that takes a port changes: raw mode and the speed.
void ExpectSameSettings(const termios& before, const termios& after) {
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
}

bool IsExclusive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    int exclusive = 0;
    ::ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    return exclusive != 0;
}

const char* const kReason = "is a session's terminal";

class TerminalPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_TRUE(m_terminal.Ok());
    }
    std::string State() const { return (m_dir / "state").string(); }

    CTempFolder m_dir;
    SessionTerminal m_terminal;
};

// Another session's terminal, reached by a link of the test's own (as a simulator's stale
// link would lead to it once the system hands its number to a new terminal).
TEST_F(TerminalPortTest, AnotherSessionsTerminalIsRefusedAndLeftAsItWas) {
    ASSERT_TRUE(m_terminal.Start());
    const termios before = m_terminal.Settings();
    const std::string link = (m_dir / "zc").string();
    std::filesystem::create_symlink(m_terminal.SlavePath(), link);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"firmware", "--port", link, "--wait", "1"},
          std::vector<std::string>{"-p", link, "status"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramResult result =
            RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + State()}, 20s);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(link + " " + kReason), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        ExpectSameSettings(before, m_terminal.Settings());
        EXPECT_FALSE(IsExclusive(m_terminal.SlavePath()));
    }
}

// --port /dev/tty is the user's own terminal: no request on the screen, the terminal not raw.
TEST_F(TerminalPortTest, OwnTerminalIsRefusedAndLeftAsItWas) {
    const termios before = m_terminal.Settings();
    ASSERT_TRUE(m_terminal.Start(
        {CORVANE_CLI_PATH, "firmware", "--port", "/dev/tty", "--wait", "1"}, State()));
    const auto [shown, status] = m_terminal.Finish();
    EXPECT_EQ(status, 1) << shown;
    EXPECT_NE(shown.find(std::string("/dev/tty ") + kReason), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b\x02"), std::string::npos) << "a frame went to the screen";
    ExpectSameSettings(before, m_terminal.Settings());
}

}  // namespace
}  // namespace corvane::test
