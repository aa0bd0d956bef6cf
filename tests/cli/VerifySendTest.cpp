// corvane send --verify in-process against the simulated controller.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "InProcessRun.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "cli/VerifySend.h"
#include "document/SetupFile.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "sim/SimulatedD2xx.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    int queries = 0;  // configuration queries the controller saw
};

// Class B, 14 splitters; 0x1B (the escape byte) in zone 91; music on zone 60, beyond the 56
// active zones, which is never sent; names and traces, which only the file keeps.
CSetup SetupToSend() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 14;
    setup.settings[kSettingTraceFlags] = 0x41;
    setup.zoneComponents[0] = {27, 2, 0, 71, 0};
    setup.zoneComponents[1] = {5, 6, 0, 0, 0};
    setup.zoneNames[0] = "Lobby";
    for (int zone : {1, 3, 60}) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

class VerifySendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty()) << "no temporary folder";
        m_dir = m_folder.Path();
        m_file = (m_dir / "site.cvc").string();
        std::string error;
        ASSERT_TRUE(WriteSetupFile(m_file, SetupToSend(), error)) << error;
    }

    Outcome Send(bool verify) {
        auto device = std::make_unique<CSimulatedD2xx>(m_settings);
        Outcome run;
        device->SetObserver([&run](const SimEvent& event) {
            if (event.kind == SimEvent::kRequest && event.payload.size() > 3 &&
                event.payload[2] == MSG_TYPE_QRY && event.payload[3] == QRY_CODE_CFG)
                ++run.queries;
        });
        const CapturedRun captured =
            RunInSession(SimulatorOptions(), std::move(device),
                         [&](CDeviceSession& session) { return RunSend(session, m_file, verify); });
        run.exitCode = captured.exitCode;
        run.out = captured.out;
        run.err = captured.err;
        return run;
    }

    test::CTempFolder m_folder;
    fs::path m_dir;
    std::string m_file;
    SimSettings m_settings;
};

TEST_F(VerifySendTest, PassesWhenTheControllerHoldsWhatWasSent) {
    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.queries, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("info: Zone Controller was successfully programmed.\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("info: verified: the Zone Controller holds exactly the configuration "
                           "that was sent\n"),
              std::string::npos)
        << run.err;
    // Zone 60 is beyond the 56 active zones: not sent, not judged, and said so.
    EXPECT_NE(run.err.find("info: " + m_file +
                           ": background music is set on zone 60, beyond the 56 active zones: "
                           "kept in the file, never sent\n"),
              std::string::npos)
        << run.err;
}

TEST_F(VerifySendTest, FailsWithTheDifferencesWhenTheControllerStoresSomethingElse) {
    m_settings.faults.alterOnStore = true;
    // Without --verify the send looks fine: that is what verify is for.
    EXPECT_EQ(Send(false).exitCode, 0);

    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "zone 91 component 1: 27 -> 28\n");
    EXPECT_NE(run.err.find("error: verify failed: the Zone Controller does not hold the "
                           "configuration that was sent (1 difference, sent -> held)"),
              std::string::npos)
        << run.err;
}

TEST_F(VerifySendTest, ARefusedReadBackCannotVerify) {
    m_settings.faults.queryStatus = ZC_FLASH_READ_FAILED;
    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("error: cannot verify: the Zone Controller answered the "
                           "configuration query with status ZC_FLASH_READ_FAILED"),
              std::string::npos)
        << run.err;
}

TEST_F(VerifySendTest, NoVerifyAfterARefusedSend) {
    m_settings.faults.commandStatus = ZC_BAD_DATA;
    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.queries, 0);
}

TEST(SetupFromConfigCommandTest, ReadsTheCommandAsTheReplyWouldBeRead) {
    ConfigCommandValues values;
    values.audioClassIndex = 0;
    values.splitters = 3;  // 6 active zones
    values.components[0] = 27;
    values.components[5 * 8 + 4] = 87;
    values.backgroundMusic = std::vector<std::int32_t>(kBackgroundMusicZones, 0);
    values.backgroundMusic[5] = 1;
    values.backgroundMusic[6] = 1;  // zone 7: beyond the active zones, not sent
    values.activeZoneCount = 6;
    const CSetup setup = SetupFromConfigCommand(BuildConfigCommand(values));
    EXPECT_EQ(setup.settings[kSettingAudioClass], 0);
    EXPECT_EQ(setup.settings[kSettingSplitters], 3);
    EXPECT_EQ(setup.zoneComponents[0][0], 27);
    EXPECT_EQ(setup.zoneComponents[8][4], 87);
    EXPECT_EQ(setup.backgroundMusic[5], 1);
    EXPECT_EQ(setup.backgroundMusic[6], 0);
}

}  // namespace
}  // namespace corvane::cli
