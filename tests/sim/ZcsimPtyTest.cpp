// End to end over a real pseudo-terminal: the built corvane-zcsim on one side, the tty device
// backend and the controller link on the other, as the programs use them.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "SimTestSupport.h"
#include "document/SetupFile.h"
#include "document/SetupJson.h"
#include "link/ControllerLink.h"
#include "link/FrameCodec.h"
#include "platform/posix/TtyD2xx.h"
#include "sim/PtyServer.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"
#include "support/TempFolder.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

const Bytes kFirmwareQuery = {0x00, 0xFD, 6, 1};
const Bytes kFirmwareReply = {0x00, 0xFD, 6, 1, 0, 0, 2, 7, 1, 1, 4, 2, 1, 4};
const Bytes kStatusQuery = {0x00, 0xFD, 6, 3};

std::string Hex(const Bytes& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

class ZcsimOverPty : public testing::Test {
  protected:
    void TearDown() override {
        StopLink();
        if (m_sim.Pid() > 0) {
            EXPECT_EQ(m_sim.Terminate(), 0);
        }
    }

    // The simulator's terminal by a link of this test's own: the path it prints names a
    // terminal number that, once freed, the system may give to anyone, and a link left by
    // another process may lead to it; the link is the test's alone and goes with the run.
    std::string StartSim(std::vector<std::string> args) {
        EXPECT_FALSE(m_dir.Path().empty());
        const std::string link = (m_dir / ("zc" + std::to_string(++m_nLinks))).string();
        args.insert(args.end(), {"--trace", "--link", link});
        EXPECT_TRUE(m_sim.Start(CORVANE_ZCSIM_PATH, args));
        const auto path = m_sim.ReadOutLine(5s);
        EXPECT_TRUE(path.has_value()) << "corvane-zcsim printed no terminal path";
        return link;
    }

    void StartLink(const std::string& port) {
        m_device = std::make_unique<CTtyD2xx>(port);
        m_link = std::make_unique<CControllerLink>(*m_device, m_poster, m_boxes);
        ASSERT_TRUE(m_link->Start(50));
        ASSERT_TRUE(m_poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s)) << m_link->OpenProblem();
        m_link->SetControllerDetected(1);
    }

    void StopLink() {
        if (!m_link) return;
        m_link->RequestStop();
        EXPECT_TRUE(m_link->WaitStopped(5s));
        m_link.reset();
    }

    void Send(const Bytes& payload) { ASSERT_GT(m_link->Send(payload.data(), payload.size()), 0u); }

    // The next queued payload, or nothing by the deadline.
    std::optional<Bytes> NextPayload(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (InboundItem item = m_link->Dequeue()) {
                return Bytes(item.get() + 1, item.get() + 1 + item[0]);
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }

    CTempFolder m_dir;
    int m_nLinks = 0;
    ChildProcess m_sim;
    RecordingPoster m_poster;
    RecordingMessageBox m_boxes;
    std::unique_ptr<CTtyD2xx> m_device;
    std::unique_ptr<CControllerLink> m_link;
};

// Whether the terminal is set for exclusive use: its flag, or an open refused for it (a
// privileged test may open it all the same, so the flag is read too).
bool IsExclusive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;
    int exclusive = 0;
    ::ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    return exclusive != 0;
}

bool BecomesFree(const std::string& path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsExclusive(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST_F(ZcsimOverPty, AClientKilledWithSigkillLeavesThePortFree) {
    const std::string port = StartSim({});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t client = ::fork();
        if (client == 0) {  // opens the port as the programs do, then waits to be killed
            CTtyD2xx device(port);
            FT_HANDLE handle = nullptr;
            const char ok = device.FT_Open(0, &handle) == FT_OK ? '1' : '0';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(ok, '1');
        // Held: exclusive, and a look at it by someone else does not free it.
        EXPECT_TRUE(IsExclusive(port));
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(IsExclusive(port));

        ::kill(client, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(client, &status, 0), client);
        EXPECT_TRUE(BecomesFree(port, 5s));
        EXPECT_TRUE(m_sim.WaitErrLine("last client gone: exclusive use cleared", 5s));
    }
    // The next program gets the port and talks to the controller.
    StartLink(port);
    Send(kFirmwareQuery);
    EXPECT_EQ(NextPayload(5s), kFirmwareReply);
}

TEST_F(ZcsimOverPty, RequestAndReplyWithTheHeaderByteEchoed) {
    StartLink(StartSim({}));
    Send(kFirmwareQuery);
    EXPECT_EQ(NextPayload(5s), kFirmwareReply);
    ASSERT_TRUE(m_sim.WaitErrLine("rx header=00 wire=11 payload=00fd0601", 5s));
    // The reply came with header byte 01; the next request carries it.
    Send(kStatusQuery);
    EXPECT_TRUE(NextPayload(5s).has_value());
    EXPECT_TRUE(m_sim.WaitErrLine("rx header=01 wire=10 payload=00fd0603", 5s))
        << testing::PrintToString(m_sim.ErrLines());
}

TEST_F(ZcsimOverPty, FramingFaultsStillDeliverTheReply) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::size_t replies;
    };
    const std::vector<Row> rows = {
        // Pieces further apart than the link's period: read in separate ticks.
        {"split reads", {"--split", "3", "--split-gap", "120"}, 1},
        {"esc stx inside", {"--esc-stx"}, 1},
        {"garbage between frames", {"--garbage"}, 1},
        {"two frames in one write", {"--two-frames"}, 2},
        {"all together", {"--split", "5", "--split-gap", "70", "--garbage", "--esc-stx"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartLink(StartSim(row.args));
        Send(kFirmwareQuery);
        EXPECT_EQ(NextPayload(5s), kFirmwareReply);
        if (row.replies == 2) {
            const auto second = NextPayload(5s);
            ASSERT_TRUE(second.has_value());
            EXPECT_EQ((*second)[2], 7);  // the diagnostic text frame
        }
        EXPECT_FALSE(NextPayload(300ms).has_value());
        StopLink();
        EXPECT_EQ(m_sim.Terminate(), 0);
        m_poster.Clear();
    }
}

TEST_F(ZcsimOverPty, BadCrcReplyIsDroppedAndTheNextIsDelivered) {
    StartLink(StartSim({"--bad-crc", "1"}));
    Send(kFirmwareQuery);
    ASSERT_TRUE(m_sim.WaitErrLine("tx header=01", 5s));
    EXPECT_FALSE(NextPayload(500ms).has_value());
    EXPECT_EQ(m_poster.Count(WM_USER), 0u);
    Send(kFirmwareQuery);
    EXPECT_EQ(NextPayload(5s), kFirmwareReply);
}

TEST_F(ZcsimOverPty, LongestEscapedPayloadArrivesIntact) {
    StartLink(StartSim({}));
    const Bytes payload(185, 0x1B);
    Send(payload);
    // ESC STX, header 00, length 185, 370 doubled bytes, and the CRC (doubled if 0x1B).
    const std::uint16_t crc = CFrameCodec::Crc16(payload.data(), 185);
    const std::size_t wire =
        2 + 1 + 1 + 370 + ((crc >> 8) == 0x1B ? 2 : 1) + ((crc & 0xFF) == 0x1B ? 2 : 1);
    EXPECT_TRUE(m_sim.WaitErrLine(
        "rx header=00 wire=" + std::to_string(wire) + " payload=" + Hex(payload), 5s));
}

TEST_F(ZcsimOverPty, UnplugMidFrameAndReconnectThroughTheLink) {
    const std::string link = StartSim(
        {"--unplug-after-bytes", "12", "--unplug-linger", "300", "--come-back-after", "1"});
    const std::string first = std::filesystem::read_symlink(link).string();
    StartLink(link);
    Send(kFirmwareQuery);  // its reply is cut after 12 of 20 bytes, then the line goes
    ASSERT_TRUE(m_poster.WaitFor(WM_CONTROLLER_DISCONNECTED, 5s));
    m_link->SetControllerDetected(0);
    EXPECT_FALSE(NextPayload(10ms).has_value());
    // Unplugged, the name no longer leads to the closed terminal, which the system may give
    // to another program: it is gone, or already at the controller's new terminal.
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(link, ec);
    EXPECT_TRUE(ec || target.string() != first) << target;

    const auto second = m_sim.ReadOutLine(5s);
    ASSERT_TRUE(second.has_value());
    ASSERT_TRUE(m_poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s, 2));
    m_link->SetControllerDetected(1);
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), *second);

    // The receiver may still be inside the cut frame, which swallows the start of the next
    // reply; a repeated request gets through.
    std::optional<Bytes> reply;
    for (int attempt = 0; attempt < 3 && !reply; ++attempt) {
        Send(kFirmwareQuery);
        reply = NextPayload(2s);
    }
    EXPECT_EQ(reply, kFirmwareReply);
    EXPECT_EQ(m_poster.Count(WM_CONTROLLER_DISCONNECTED), 1u);

    StopLink();
    EXPECT_EQ(m_sim.Terminate(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));  // removed on a clean end
}

}  // namespace
}  // namespace corvane::test

namespace corvane::test {
namespace {

TEST(ZcsimProgram, EndsCleanlyOnEitherSignal) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ChildProcess sim;
        ASSERT_TRUE(sim.Start(CORVANE_ZCSIM_PATH, {}));
        const auto path = sim.ReadOutLine(5s);
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(path->rfind("/dev/pts/", 0), 0u) << *path;
        ::kill(sim.Pid(), signal);
        EXPECT_EQ(sim.Finish(5s), 0);
    }
}

// --link takes a free name or a stale link to a pseudo-terminal (a simulator killed before it
// could remove its own); the user's setup, a link to a file or a folder stays as it was, and
// so does a link to a terminal some process still holds: a running simulator's, or whoever's
// was given that terminal's number since.
TEST(ZcsimProgram, LinkReplacesOnlyAStaleLinkToATerminal) {
    namespace fs = std::filesystem;
    CTempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const fs::path setup = dir / "victim.cvc";
    std::ofstream(setup) << "the user's setup";
    const std::string kInUse = "in use";  // the detail names the terminal
    ChildProcess running;                 // a simulator serving on its link
    PtyPair held;                         // a terminal this test holds, as a shell would
    struct Row {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string taken;  // empty: the name may be taken
    };
    const std::vector<Row> rows = {
        {"free name", [](const fs::path&) {}, ""},
        {"stale link to a terminal",
         [](const fs::path& p) {
             // A number no terminal has: numbers are given lowest first, so a high one stays
             // free while the test runs, where a just-closed one may be given to anyone.
             int number = 4095;
             while (number > 0 && fs::exists("/dev/pts/" + std::to_string(number))) --number;
             fs::create_symlink("/dev/pts/" + std::to_string(number), p);
         },
         ""},
        {"the user's file", [&](const fs::path& p) { fs::copy_file(setup, p); }, "a file"},
        {"link to the user's file", [&](const fs::path& p) { fs::create_symlink(setup, p); },
         "a link to " + setup.string()},
        {"dangling link elsewhere",
         [](const fs::path& p) { fs::create_symlink("/nonexistent/old-terminal", p); },
         "a link to /nonexistent/old-terminal"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"a running simulator's link",
         [&](const fs::path& p) {
             ASSERT_TRUE(running.Start(CORVANE_ZCSIM_PATH, {"--link", p.string()}));
             ASSERT_TRUE(running.ReadOutLine(5s).has_value());
         },
         kInUse},
        {"link to a terminal a program holds",
         [&](const fs::path& p) { fs::create_symlink(held.TerminalName(), p); }, kInUse},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const fs::path link = dir / ("zc" + std::to_string(i));
        row.make(link);
        const fs::file_status before = fs::symlink_status(link);
        const std::string content = fs::is_regular_file(link) ? ReadTextFile(link) : "";
        if (row.taken.empty()) {
            ChildProcess sim;
            ASSERT_TRUE(sim.Start(CORVANE_ZCSIM_PATH, {"--link", link.string()}));
            const auto path = sim.ReadOutLine(5s);
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(fs::read_symlink(link).string(), *path);
            EXPECT_EQ(sim.Terminate(), 0);
            EXPECT_FALSE(fs::is_symlink(link));  // its own link goes with it
            continue;
        }
        const std::string target = fs::is_symlink(link) ? fs::read_symlink(link).string() : "";
        const std::string taken =
            row.taken == kInUse ? "a link to " + target + ", a terminal in use" : row.taken;
        const ProgramResult result = RunProgram(CORVANE_ZCSIM_PATH, {"--link", link.string()});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "error: --link " + link.string() + ": the name is taken (" + taken +
                                  "); only a missing name or a link to a pseudo-terminal that no "
                                  "program holds is replaced\n");
        EXPECT_EQ(fs::symlink_status(link).type(), before.type());
        EXPECT_EQ(fs::is_regular_file(link) ? ReadTextFile(link) : "", content);
        if (fs::is_symlink(link)) {
            EXPECT_EQ(fs::read_symlink(link).string(), target);
        }
    }
    // A stale link that names the terminal the simulator has just been given is its own.
    std::string error;
    EXPECT_TRUE(CPtyServer::MayTakeLink((dir / "zc7").string(), error, held.TerminalName()))
        << error;
    // The running simulator kept its link to the end, and took it with it.
    ASSERT_GT(running.Pid(), 0);
    EXPECT_EQ(running.Terminate(), 0);
    EXPECT_FALSE(fs::is_symlink(dir / "zc6"));
    EXPECT_EQ(ReadTextFile(setup), "the user's setup");
}

// --config-file takes a missing name or a store the simulator wrote; a setup, its export or
// any other file is refused before the terminal is announced and stays as it was.
TEST(ZcsimProgram, ConfigFileIsNeverAnotherProgramsFile) {
    namespace fs = std::filesystem;
    CTempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    CSetup setup;
    setup.zoneNames[0] = "Lobby";
    setup.zoneComponents[0][0] = 7;
    std::string error;
    ASSERT_TRUE(WriteSetupFile((dir / "lobby.cvc").string(), setup, error)) << error;
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"lobby.cvc", ReadTextFile(dir / "lobby.cvc")},
        {"lobby.json", SetupToJson(setup)},
        {"notes.txt", "the installer's notes\n"},
        {"empty", ""},
        {"other.json", "{\"audioClass\": 0, \"splitters\": 2}\n"},
    };
    for (const auto& [name, content] : rows) {
        SCOPED_TRACE(name);
        const fs::path path = dir / name;
        if (name != "lobby.cvc") std::ofstream(path, std::ios::binary) << content;
        const ProgramResult result =
            RunProgram(CORVANE_ZCSIM_PATH, {"--config-file", path.string()}, {}, 10s);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");  // no terminal was announced
        EXPECT_EQ(result.err.rfind("error: --config-file " + path.string() +
                                       ": not a store written by corvane-zcsim",
                                   0),
                  0u)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(ReadTextFile(path), content);
    }
}

// The store a run leaves is taken by the next, and cannot be mistaken for an export.
TEST_F(ZcsimOverPty, ConfigFileKeepsWhatTheControllerAccepted) {
    const std::string store = (m_dir / "controller.zcsim").string();
    StartLink(StartSim({"--config-file", store}));
    Send(ConfigCommand(1, 5, 42, {2, 4}));
    const auto accepted = NextPayload(5s);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ((*accepted)[4], 0) << "refused";
    StopLink();
    EXPECT_EQ(m_sim.Terminate(), 0);
    const std::string text = ReadTextFile(store);
    EXPECT_NE(text.find("\"format\": \"corvane-zcsim store\""), std::string::npos) << text;
    CSetup asSetup;
    SetupFileLayout layout;
    std::string error;
    EXPECT_FALSE(SetupFromJson(text, asSetup, layout, error));

    m_poster.Clear();
    StartLink(StartSim({"--config-file", store}));
    Send({0x00, 0xFD, 6, 2, 1});  // the configuration query
    const auto reply = NextPayload(5s);
    ASSERT_TRUE(reply.has_value());
    ASSERT_GE(reply->size(), 9u);
    EXPECT_EQ((*reply)[4], 0);  // programmed
    EXPECT_EQ((*reply)[5], 1);
    EXPECT_EQ((*reply)[8], 42);
}

TEST(ZcsimProgram, HelpNamesEveryFaultAndMistakesAreUsageErrors) {
    const ProgramResult help = RunProgram(CORVANE_ZCSIM_PATH, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--refuse-command", "--refuse-query", "--refuse-info", "--never-programmed",
          "--alter-store", "--bad-crc", "--garbage", "--split", "--two-frames", "--esc-stx",
          "--unplug-after-bytes", "--unplug-after", "--come-back-after", "--wire-timing", "--link",
          "--header", "--units", "--splitters", "--config-file"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const std::vector<std::vector<std::string>> mistakes = {
        {"--no-such-option"},
        {"--refuse-command", "ZC_NOTHING"},
        {"--refuse-query", "256"},
        {"--header", "0x100"},
        {"--splitters", "18"},
        {"--units", "/nonexistent/units.json"},
        {"--controller-firmware", "two"},
    };
    for (const auto& args : mistakes) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramResult result = RunProgram(CORVANE_ZCSIM_PATH, args, {}, 10s);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.empty());  // no terminal was announced
    }
}

TEST(ZcsimProgram, RefusalByNameReachesTheReply) {
    CTempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string zc = (dir / "zc").string();
    ChildProcess sim;
    ASSERT_TRUE(
        sim.Start(CORVANE_ZCSIM_PATH, {"--refuse-info", "ZC_NO_DEVICES", "--trace", "--link", zc}));
    ASSERT_TRUE(sim.ReadOutLine(5s).has_value());
    RecordingPoster poster;
    RecordingMessageBox boxes;
    CTtyD2xx device(zc);
    CControllerLink link(device, poster, boxes);
    ASSERT_TRUE(link.Start(50));
    ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s));
    link.SetControllerDetected(1);
    ASSERT_GT(link.Send(kFirmwareQuery.data(), kFirmwareQuery.size()), 0u);
    EXPECT_TRUE(sim.WaitErrLine("payload=00fd060102", 5s));
    link.RequestStop();
    EXPECT_TRUE(link.WaitStopped(5s));
    EXPECT_EQ(sim.Terminate(), 0);
}

}  // namespace
}  // namespace corvane::test
