// corvane raw end to end: refusals before any device is touched, the reasons when no
// controller is found, and payloads through corvane-zcsim over a pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/FrameCodec.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

// Puts the subcommand in front of the arguments and runs the real program as a child process. The
// vector is taken by value because it is changed here. Entries of env have the form NAME=value.
ProgramResult Raw(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), "raw");
    return RunProgram(CORVANE_CLI_PATH, args, env);
}

TEST(RawCommand, BadHexAndBadLengthsAreUsageErrors) {
    // Two hex digits a byte, so 372 characters make 186 bytes, one more than the 185 that
    // LongestEscapedPayloadGoesOutIntact sends successfully.
    const std::string tooLong(2 * 186, 'a');
    const std::vector<std::vector<std::string>> rows = {
        {"00fd"},            // 2 bytes
        {""},                // none
        {tooLong},           // 186 bytes
        {"00fd0601", "zz"},  // not hex, even after a good one
        {"00fd06g1"},
        {"0fd0601"},  // odd digits: which byte is short?
        {"00 fd 0 61x"},
        {"0x00fd0601"},
    };
    // Each row is the list of payload arguments for one run. The simulator is selected so that a
    // missing port cannot be the cause of the failure, and exit code 2 separates a usage error
    // from the 1 used when no controller is found.
    for (const auto& hex : rows) {
        SCOPED_TRACE(testing::PrintToString(hex));
        std::vector<std::string> args = hex;
        args.insert(args.end(), {"--simulator", "--wait", "0.2"});
        const ProgramResult result = Raw(args);
        EXPECT_EQ(result.exitCode, 2);
        // rfind with position 0 matches only at the start, so this is a starts-with check.
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// In turn: no payload at all, a port together with the simulator, and a negative wait.
TEST(RawCommand, OptionMistakesAreUsageErrors) {
    EXPECT_EQ(Raw({}).exitCode, 2);
    EXPECT_EQ(Raw({"00fd0601", "--port", "/dev/null", "--simulator"}).exitCode, 2);
    EXPECT_EQ(Raw({"00fd0601", "--wait", "-1", "--simulator"}).exitCode, 2);
}

TEST(RawCommand, NoControllerGivesExitOneWithTheReason) {
    const ProgramResult missing =
        Raw({"00fd0601", "--port", "/nonexistent/ttyUSB7", "--wait", "0.3"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("/nonexistent/ttyUSB7"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());

    // The environment names the port when --port does not.
    const ProgramResult fromEnv =
        Raw({"00fd0601", "--wait", "0.3"}, {"CORVANE_PORT=/nonexistent/ttyUSB8"});
    EXPECT_EQ(fromEnv.exitCode, 1);
    EXPECT_NE(fromEnv.err.find("/nonexistent/ttyUSB8"), std::string::npos) << fromEnv.err;

    // A port another program holds.
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    const int holder = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock belongs to this open file description. The child opens the path anew and so meets
    // the lock as another program would. LOCK_NB makes a failure show at once instead of blocking,
    // and the holder is closed only after the child has finished.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const ProgramResult busy = Raw({"00fd0601", "--port", pty.SlavePath(), "--wait", "0.3"});
    ::close(holder);
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("in use"), std::string::npos) << busy.err;
}

TEST(RawCommand, PayloadsThroughTheBuiltInSimulator) {
    // Two payloads in one run, the second written with spaces between its bytes. The replies come
    // out one a line, in the order the payloads were given.
    const ProgramResult result = Raw({"00fd0601", "00 fd 06 03", "--simulator", "--wait", "0.5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "00fd060100000207010104020104\n"
              "00fd0603000000000000000000\n");
}

// Runs the simulator as a separate process for each test. It prints the path of its
// pseudo-terminal as its first output line, and the tests hand that path to the command with
// --port. A failed assertion in SetUp skips the test body, but TearDown still runs and expects the
// simulator to end with exit code 0.
class RawOverPty : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.Start(CORVANE_ZCSIM_PATH, {"--trace"}));
        const auto path = m_sim.ReadOutLine(5s);
        ASSERT_TRUE(path.has_value());
        m_path = *path;
    }
    void TearDown() override { EXPECT_EQ(m_sim.Terminate(), 0); }

    ChildProcess m_sim;
    std::string m_path;
};

TEST_F(RawOverPty, EachReplyIsOneLowerCaseHexLine) {
    // Between separators a single digit stands for a whole byte, so 0:fd:6:1 is 00fd0601. Without
    // separators the digits must pair up, which is why 0fd0601 is refused above. Upper-case input
    // still gives lower-case output.
    const ProgramResult result = Raw({"0:fd:6:1", "00FD0604", "--port", m_path, "--wait", "0.5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "00fd060100000207010104020104\n"
              "00fd060400c14f00004b533701c24f00004b533801\n");
}

// Each payload byte is 0x1B, the escape byte, which is sent doubled: 185 bytes take 370 on the
// wire. This is the largest payload in its most expensive form.
TEST_F(RawOverPty, LongestEscapedPayloadGoesOutIntact) {
    std::string payload;
    for (int i = 0; i < 185; ++i) payload += "1b";
    const ProgramResult result = Raw({payload, "--port", m_path, "--wait", "0.5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Message type 0x1B is unknown to the controller: it says so.
    EXPECT_EQ(result.out, "00fd1b1b01\n");
    const std::vector<std::uint8_t> bytes(185, 0x1B);
    const std::uint16_t crc = CFrameCodec::Crc16(bytes.data(), 185);
    // The two CRC bytes are escaped as well, so each counts 2 when it happens to be 0x1B and 1
    // otherwise. With neither equal to 0x1B the sum is 4 + 370 + 2 = 376. The CRC is taken over
    // the 185 bytes before escaping.
    const std::size_t wire =
        2 + 1 + 1 + 370 + ((crc >> 8) == 0x1B ? 2 : 1) + ((crc & 0xFF) == 0x1B ? 2 : 1);
    // The simulator's trace, switched on by --trace in SetUp, shows both the escaped length and
    // the payload after unescaping, so a byte lost or doubled on the way would fail here.
    EXPECT_TRUE(
        m_sim.WaitErrLine("rx header=00 wire=" + std::to_string(wire) + " payload=" + payload, 5s));
}

}  // namespace
}  // namespace corvane::test
