// The device session over the in-process simulated controller: connecting, a request and its
// reply, the reason when nothing connects, and a disconnect noticed while waiting.

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "cli/DeviceSession.h"
#include "platform/SerialD2xx.h"
#include "sim/SimulatedD2xx.h"
#include "support/FakeD2xx.h"

namespace corvane::cli {
namespace {

using namespace std::chrono_literals;

const std::uint8_t kFirmwareQuery[] = {0x00, 0xFD, 6, 1};

struct SessionWithDevice {
    explicit SessionWithDevice(double waitSeconds) {
        DeviceOptions options;
        options.waitSeconds = waitSeconds;
        auto owned = std::make_unique<CSimulatedD2xx>();
        device = owned.get();
        session = std::make_unique<CDeviceSession>(options, std::move(owned));
    }
    CSimulatedD2xx* device = nullptr;
    std::unique_ptr<CDeviceSession> session;
};

TEST(DeviceSession, ConnectsThenDeliversTheReply) {
    SessionWithDevice s(5);
    EXPECT_EQ(s.session->Wait(), 5000ms);
    std::string reason;
    ASSERT_TRUE(s.session->WaitConnected(reason)) << reason;
    EXPECT_TRUE(s.session->IsConnected());
    ASSERT_GT(s.session->Send(kFirmwareQuery, sizeof kFirmwareQuery), 0u);
    InboundItem item = s.session->NextItem(5s);
    ASSERT_TRUE(item);
    ASSERT_EQ(item[0], 14);
    EXPECT_EQ(item[4], 1);
    EXPECT_FALSE(s.session->NextItem(200ms));
    s.session->Stop();
    s.session->Stop();  // twice is harmless
}

TEST(DeviceSession, NothingConnectsWithinTheWait) {
    SessionWithDevice s(0.3);
    s.device->Unplug();
    std::string reason;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.session->WaitConnected(reason));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_NE(reason.find("unplugged"), std::string::npos) << reason;
    EXPECT_FALSE(s.session->IsConnected());
}

// No bridge at all: the reason names what to check and where to go on.
TEST(DeviceSession, NoPortFoundSaysWhatToCheck) {
    DeviceOptions options;
    options.waitSeconds = 0.2;
    auto device = std::make_unique<test::FakeD2xx>();
    device->Fail(test::FakeD2xx::kOpen, FT_DEVICE_NOT_FOUND);
    device->SetOpenProblem(NoPortProblem());
    CDeviceSession session(options, std::move(device));
    std::string reason;
    EXPECT_FALSE(session.WaitConnected(reason));
    EXPECT_EQ(reason, NoPortProblem() + ": " + NoPortChecks() +
                          "; corvane ports lists the bridges found, and --port PATH names one");
}

TEST(DeviceSession, DisconnectIsNoticedWhileWaitingForItems) {
    SessionWithDevice s(5);
    std::string reason;
    ASSERT_TRUE(s.session->WaitConnected(reason)) << reason;
    s.device->Unplug();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (s.session->IsConnected() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_FALSE(s.session->NextItem(50ms));
    }
    EXPECT_FALSE(s.session->IsConnected());
    // Plugged back in: connected again within the wait.
    s.device->Plug();
    ASSERT_TRUE(s.session->WaitConnected(reason)) << reason;
    ASSERT_GT(s.session->Send(kFirmwareQuery, sizeof kFirmwareQuery), 0u);
    EXPECT_TRUE(s.session->NextItem(5s));
}

// A controller that does not connect at once: the note, once, naming where it is awaited.
TEST(DeviceSession, WaitingForTheControllerIsSaidOnce) {
    DeviceOptions options;
    options.simulator = true;
    options.waitSeconds = 30;
    std::ostringstream notice;
    options.waitingNotice = &notice;
    auto owned = std::make_unique<CSimulatedD2xx>();
    CSimulatedD2xx* device = owned.get();
    device->Unplug();
    CDeviceSession session(options, std::move(owned));
    std::thread plug([device] {
        std::this_thread::sleep_for(1500ms);
        device->Plug();
    });
    std::string reason;
    EXPECT_TRUE(session.WaitConnected(reason)) << reason;
    plug.join();
    EXPECT_EQ(notice.str(), "waiting for the Zone Controller on the built-in simulator...\n");
}

}  // namespace
}  // namespace corvane::cli

namespace corvane::cli {
namespace {

// One output-list line is one standard-output line: nothing from the controller can start a
// line of its own or drive the terminal, a backslash in a text cannot pass for an escape, and
// Latin-1 letters read as the desktop shows them.
TEST(StdoutOutputList, EachLineIsOneLineEscapedAndInUtf8) {
    struct Row {
        std::string line;
        std::string printed;
    };
    const Row rows[] = {
        {std::string("Serial: AB\x1b[2J\x07") + '\x7f' + "\tok",
         "Serial: AB\\x1b[2J\\x07\\x7f\tok"},
        {"line one\nline two", "line one\\x0aline two"},
        // The controller's texts start with a line feed: no line starts with \x0a for it.
        {"\nDiagnostic msg DBG_CODE_USB is On.", "Diagnostic msg DBG_CODE_USB is On."},
        {"\n\nTwo first\n", "Two first\\x0a"},
        {"\n", ""},
        {"\r\nnot only a line feed", "\\x0d\\x0anot only a line feed"},
        {"carriage\rreturn", "carriage\\x0dreturn"},
        {"Caf\xe9 \xff", "Caf\xc3\xa9 \xc3\xbf"},
        // The text "\x0a" itself and a real line feed must print differently.
        {"literal \\x0a, real \n", "literal \\\\x0a, real \\x0a"},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
    };
    for (const Row& row : rows) {
        std::ostringstream out;
        CStdoutOutputList list(out);
        list.AddOutputLine(row.line);
        EXPECT_EQ(out.str(), row.printed + "\n");
    }
}

}  // namespace
}  // namespace corvane::cli
