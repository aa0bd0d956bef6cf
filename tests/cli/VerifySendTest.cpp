// corvane send (with its read-back) and corvane verify in-process against the simulated
// controller.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "InProcessRun.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "document/SetupFile.h"
#include "protocol/ControllerSetup.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "sim/SimulatedD2xx.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Carries what one command run leaves behind. Run fills the exit code and both streams from the
// captured session, while queries grows during the run through the device's observer. The -1 start
// keeps an unfilled Outcome from matching the 0 or 1 the tests expect.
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
    // Component index 0 is the zone reported as 91, and 27 is 0x1B, so the first byte of its
    // components is the escape value.
    setup.zoneComponents[0] = {27, 2, 0, 71, 0};
    setup.zoneComponents[1] = {5, 6, 0, 0, 0};
    setup.zoneNames[0] = "Lobby";
    // Zones count from 1 and the array from 0: zone 60 sets index 59.
    for (int zone : {1, 3, 60}) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

// Each test starts from a freshly written setup file and then calls Send or Run one or more times.
// Every call builds a new simulated device from the same m_settings, whose configFile lets a later
// run find what an earlier one stored.
class VerifySendTest : public ::testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without its folder
    // or setup file.
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty()) << "no temporary folder";
        m_dir = m_folder.Path();
        m_file = (m_dir / "site.cvc").string();
        std::string error;
        ASSERT_TRUE(WriteSetupFile(m_file, SetupToSend(), error)) << error;
        // One controller across the runs of a test, as on site.
        m_settings.configFile = (m_dir / "controller.json").string();
    }

    Outcome Send(bool verify) {
        return Run([&](CDeviceSession& session) { return RunSend(session, m_file, verify); });
    }

    // Runs one command in a session of its own. The device is built from m_settings inside the
    // call, so a test has to set its faults before calling.
    template <typename Command>
    Outcome Run(Command command) {
        auto device = std::make_unique<CSimulatedD2xx>(m_settings);
        Outcome run;
        // The observer goes in before the device is moved into the session, and it counts into the
        // local result by reference.
        device->SetObserver([&run](const SimEvent& event) {
            // The size check comes first because the type and code are read at indices 2 and 3: a
            // payload of three bytes would be read past its end.
            if (event.kind == SimEvent::kRequest && event.payload.size() > 3 &&
                event.payload[2] == MSG_TYPE_QRY && event.payload[3] == QRY_CODE_CFG)
                ++run.queries;
        });
        const CapturedRun captured = RunInSession(SimulatorOptions(), std::move(device), command);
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
    EXPECT_EQ(run.queries, 2);  // the look before, the read-back after
    EXPECT_NE(run.out.find("Read back: the Zone Controller holds exactly the configuration that "
                           "was sent.\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("info: Zone Controller was successfully programmed.\n"),
              std::string::npos)
        << run.err;

    // corvane verify: the same file is what it holds.
    const Outcome verify = Run([&](CDeviceSession& session) { return RunVerify(session, m_file); });
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    // Verifying needs a single read, unlike the send above with its look and its read-back.
    EXPECT_EQ(verify.queries, 1);
    EXPECT_NE(verify.err.find("info: verified: the Zone Controller holds exactly the "
                              "configuration that was sent\n"),
              std::string::npos)
        << verify.err;
    // Zone 60 is beyond the 56 active zones: not sent, not judged, and said so.
    EXPECT_NE(run.err.find("info: " + m_file +
                           ": background music is set on zone 60, beyond the 56 active zones: "
                           "kept in the file, never sent\n"),
              std::string::npos)
        << run.err;
}

// The fault changes a value as it is stored, yet the command itself succeeds. Only a comparison
// after the send can show it, so the same fault is tried without the read-back, with it, and
// through verify.
TEST_F(VerifySendTest, FailsWithTheDifferencesWhenTheControllerStoresSomethingElse) {
    m_settings.faults.alterOnStore = true;
    // Without the read-back the send looks fine: that is what it is for.
    const Outcome unchecked = Send(false);
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    // The one query is the look before the send.
    EXPECT_EQ(unchecked.queries, 1);

    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 1);
    // The first component of zone 91 leaves as 27 and comes back as 28; the other four match.
    EXPECT_NE(run.err.find("error: Read back: the Zone Controller does not hold the configuration "
                           "that was sent (sent, held):\n- Zone 91 \"Lobby\": sent 27 2 0 71 0, "
                           "held 28 2 0 71 0\n"),
              std::string::npos)
        << run.err;

    const Outcome verify = Run([&](CDeviceSession& session) { return RunVerify(session, m_file); });
    EXPECT_EQ(verify.exitCode, 1);
    // Components count from 1 here, so component 1 is index 0 of the zone. The whole output is
    // compared, which also proves that no other difference is listed.
    EXPECT_EQ(verify.out, "zone 91 component 1: 27 -> 28\n");
}

TEST_F(VerifySendTest, AnUnreadableConfigurationIsSentWithoutABackupAndCannotBeVerified) {
    m_settings.faults.queryStatus = ZC_FLASH_READ_FAILED;
    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 1);
    // The second query shows that the failed look did not stop the send: the run went on as far as
    // the read-back, which then failed with the same status.
    EXPECT_EQ(run.queries, 2);
    EXPECT_NE(run.err.find("warning: The configuration the Zone Controller holds could not be "
                           "read (ZC_FLASH_READ_FAILED), so it cannot be kept as a backup.\n\n"
                           "Send site.cvc anyway?\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("- the Zone Controller answered ZC_FLASH_READ_FAILED"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("kept as a backup in"), std::string::npos) << run.out;

    const Outcome verify = Run([&](CDeviceSession& session) { return RunVerify(session, m_file); });
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_NE(verify.err.find("error: cannot verify: the Zone Controller answered the "
                              "configuration query with status ZC_FLASH_READ_FAILED"),
              std::string::npos)
        << verify.err;
}

TEST_F(VerifySendTest, NoReadBackAfterARefusedSend) {
    m_settings.faults.commandStatus = ZC_BAD_DATA;
    const Outcome run = Send(true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.queries, 1);  // the look only
}

// Needs no controller: a command is built from values and read back into a setup. Class index 0
// gives two zones per splitter, so 3 splitters make 6 active zones.
TEST(SetupFromConfigCommandTest, ReadsTheCommandAsTheReplyWouldBeRead) {
    ConfigCommandValues values;
    values.audioClassIndex = 0;
    values.splitters = 3;  // 6 active zones
    values.components[0] = 27;
    // Components lie flat, five to a zone: 5 * 8 + 4 = 44 is the last component of zone index 8,
    // checked below as zoneComponents[8][4].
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
    // The flag set at index 6 is gone because only indices 0 to 5 are active.
    EXPECT_EQ(setup.backgroundMusic[6], 0);
}

}  // namespace
}  // namespace corvane::cli
