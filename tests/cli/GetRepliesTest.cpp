// corvane get against a controller played by the test on a pseudo-terminal: each reply is
// written by hand, so replies no simulator sends can be tried. OUT is written only when the
// reply gives each logical zone exactly once, with values a setup can hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/SetupFile.h"
#include "integration/WireStream.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Status ZC_OK, class B, 2 splitters, groups 91..99 in order with components 1 + 5z + c,
// then background music on zones 3 and 8.
Bytes GoodReply() {
    Bytes p = {0, 0xFD, 6, 2, 0, 1, 2};
    for (int z = 0; z < 9; ++z) {
        p.push_back(static_cast<std::uint8_t>(91 + z));
        for (int c = 0; c < 5; ++c) p.push_back(static_cast<std::uint8_t>(5 * z + c + 1));
    }
    p.insert(p.end(), {3, 8});
    return p;
}

// lobby.cvc: another setup, which a partly applied reply would show through.
CSetup Lobby() {
    CSetup setup;
    setup.settings[kSettingSplitters] = 4;
    for (int z = 0; z < kLogicalZones; ++z) setup.zoneComponents[z] = {71, 72, 73, 74, 75};
    setup.zoneNames[0] = "Lobby";
    return setup;
}

class GetReplies : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("corvane-get-replies-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        std::string error;
        ASSERT_TRUE(WriteSetupFile(Path("lobby.cvc"), Lobby(), error)) << error;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Runs corvane get, answers its query with reply, and gives what the run ended with.
    ProgramResult Get(const Bytes& reply) {
        PtyPair pty;
        ProgramResult result;
        if (!pty.Ok()) return result;
        ChildProcess get;
        if (!get.Start(CORVANE_CLI_PATH,
                       {"get", "--base", Path("lobby.cvc"), "-o", Path("out.cvc"), "--port",
                        pty.SlavePath(), "--wait", "5"},
                       {"XDG_STATE_HOME=" + Path("state")}))
            return result;
        // First the splitters' serial numbers (which installation this is): this controller
        // knows of none, so the names stay the base's.
        const Bytes serialQuery = EncodeFrame(0x00, {0x00, 0xFD, 6, 4});
        EXPECT_EQ(pty.ReadMaster(serialQuery.size(), 10s).size(), serialQuery.size());
        EXPECT_TRUE(pty.WriteMaster(EncodeFrame(0x01, {0x00, 0xFD, 6, 4, 2})));
        // The query is 11 bytes on the wire (ESC STX, header, length, 5 bytes, CRC).
        EXPECT_EQ(pty.ReadMaster(11, 10s).size(), 11u);
        EXPECT_TRUE(pty.WriteMaster(EncodeFrame(0x01, reply)));
        result.exitCode = get.Finish(15s, &result.out, &result.err);
        return result;
    }

    fs::path dir;
};

TEST_F(GetReplies, OutIsWrittenOnlyFromAWholeValidReply) {
    struct Row {
        const char* what;
        void (*spoil)(Bytes&);
        const char* reason;  // empty: the reply is whole and OUT is written
    };
    const Row rows[] = {
        {"whole and valid", [](Bytes&) {}, ""},
        {"all nine groups name 91",
         [](Bytes& p) {
             for (int g = 0; g < 9; ++g) p[7 + 6 * g] = 91;
         },
         "Logical zone 91 was received 9 times."},
        {"a component out of range", [](Bytes& p) { p[8 + 6 * 4 + 1] = 69; },
         "Logical zone 95, component 2: invalid zone ID 69 received."},
        {"a background-music zone out of range", [](Bytes& p) { p.back() = 75; },
         "Received an invalid Background music zone 75."},
        {"a group byte that names no zone", [](Bytes& p) { p[7] = 90; },
         "Expected logical zone ID, received: 90"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(Path("out.cvc"));
        Bytes reply = GoodReply();
        row.spoil(reply);
        const ProgramResult result = Get(reply);
        if (*row.reason == '\0') {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            CSetup got;
            std::string error;
            ASSERT_TRUE(ReadSetupFile(Path("out.cvc"), got, error)) << error;
            EXPECT_EQ(got.zoneComponents[8][4], 45);
            EXPECT_EQ(got.backgroundMusic[2], 1);
            EXPECT_EQ(got.zoneNames[0], "Lobby");  // names come from the base
            continue;
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(fs::exists(Path("out.cvc")));
        EXPECT_NE(result.err.find(std::string("error: The configuration from the Zone Controller "
                                              "was not applied:\n") +
                                  row.reason + "\n"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.out.find(std::string("Get Configuration Result: Error. ") + row.reason),
                  std::string::npos)
            << result.out;
        EXPECT_NE(result.err.find("error: the configuration was not applied; " + Path("out.cvc") +
                                  " was not written\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("configuration written"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace corvane::test
