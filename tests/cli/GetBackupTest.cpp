// corvane get --base keeps a backup of the base's setup before the reply changes it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "InProcessRun.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "document/Backups.h"
#include "document/SetupFile.h"
#include "platform/Paths.h"
#include "protocol/MessageCodes.h"
#include "sim/SimulatedD2xx.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Runs the get command in-process against a simulated controller, with a setup file as its base,
// and checks which backup is left in the state folder. SetUp points the state folder into the
// test's own directory before the command or the test asks for the backups folder, then writes the
// base file from m_base. Get supplies the answer to the command's question and keeps its standard
// error for the checks and failure messages.
class GetBackupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Ids are reused, so
        // leftovers under the same name are removed first.
        m_dir = fs::temp_directory_path() / ("corvane-getbackup-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Backups go to the state folder: a fresh one for this test.
        ::setenv("XDG_STATE_HOME", (m_dir / "state").c_str(), 1);
        // Class 0 and 5 splitters differ from the 1 and 2 the controller is given in the test, so
        // a backup taken after the reply was applied would not equal m_base.
        m_base.settings[kSettingAudioClass] = 0;
        m_base.settings[kSettingSplitters] = 5;
        m_base.zoneNames[0] = "Lobby";
        m_base.zoneComponents[3] = {9, 8, 7, 0, 0};
        std::string error;
        ASSERT_TRUE(WriteSetupFile((m_dir / "hotel.cvc").string(), m_base, error)) << error;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Get(const GetOptions& options, SimSettings settings, bool yes = false) {
        const CapturedRun run =
            RunInSession(SimulatorOptions(), std::make_unique<CSimulatedD2xx>(settings),
                         [&](CDeviceSession& session) {
                             session.MessageBox().SetAssumeYes(yes);
                             return RunGet(session, options);
                         });
        m_err = run.err;
        return run.exitCode;
    }

    fs::path m_dir;
    CSetup m_base;
    std::string m_err;
};

TEST_F(GetBackupTest, BaseIsBackedUpBeforeTheReplyApplies) {
    SimSettings settings;  // a factory controller answers not programmed: asked, then applied
    settings.factoryClass = 1;
    settings.factorySplitters = 2;
    GetOptions options;
    options.base = (m_dir / "hotel.cvc").string();
    // The output is the base file itself, so the backup is compared with m_base in memory and not
    // with the file.
    options.out = options.base;
    ASSERT_EQ(Get(options, settings, true), 0) << m_err;

    const auto backups = ListBackups(BackupsFolder());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].setupName, "hotel");
    EXPECT_NE(m_err.find("info: backup of the setup saved to " + backups[0].path),
              std::string::npos)
        << m_err;
    CSetup saved;
    std::string error;
    ASSERT_TRUE(ReadSetupFile(backups[0].path, saved, error)) << error;
    EXPECT_EQ(saved, m_base);

    // Answered No: nothing applied, no backup.
    fs::remove_all(BackupsFolder());
    EXPECT_EQ(Get(options, settings, false), 1);
    // The whole folder was removed before this run, so listing a backups folder that does not
    // exist must give an empty list.
    EXPECT_TRUE(ListBackups(BackupsFolder()).empty());
}

}  // namespace
}  // namespace corvane::cli
