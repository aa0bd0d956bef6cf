// corvane device commands end to end: the program itself, with the built-in simulator and
// against corvane-zcsim over a pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/SetupFile.h"
#include "support/ChildProcess.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Zone id 27 (0x1B, doubled on the wire) in every logical zone and among the background
// music zones.
CSetup EscapeHeavySetup() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 17;
    for (int z = 0; z < kLogicalZones; ++z) {
        setup.zoneComponents[z] = {static_cast<std::uint8_t>(z + 1), 27, 0, 0, 87};
        setup.zoneNames[z] = "Room " + std::to_string(z + 1);
    }
    for (int zone : {2, 27, 54}) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

class DeviceCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("corvane-device-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        std::string error;
        ASSERT_TRUE(WriteSetupFile(Path("a.cvc"), EscapeHeavySetup(), error)) << error;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    ProgramResult Corvane(const std::vector<std::string>& args) {
        return RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + Path("state")});
    }

    CSetup Read(const std::string& name) {
        CSetup setup;
        std::string error;
        EXPECT_TRUE(ReadSetupFile(Path(name), setup, error)) << error;
        return setup;
    }

    fs::path dir;
};

TEST_F(DeviceCommandsTest, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> rows = {
        {"send", "--simulator"},
        {"get", "--simulator"},
        {"trace", "COM1", "on", "--simulator"},
        {"trace", "LED", "maybe", "--simulator"},
        {"firmware", "--simulator", "--port", "/dev/null"},
        {"status", "--wait", "-2", "--simulator"},
        // Beyond a day, or not a number: refused rather than an overflowed deadline that
        // gives up at once.
        {"status", "--wait", "1e10", "--simulator"},
        {"status", "--wait", "nan", "--simulator"},
        {"status", "--wait", "inf", "--simulator"},
        {"status", "--wait", "5s", "--simulator"},
        {"serials", "extra", "--simulator"},
        {"monitor", "--bogus"},
    };
    for (const auto& args : rows) {
        const ProgramResult result = Corvane(args);
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(args) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// Lines that cannot be written are not a success: the same check for every command.
TEST_F(DeviceCommandsTest, OutputThatCannotBeWrittenFails) {
    for (const std::string command : {"firmware", "status", "serials"}) {
        const ProgramResult result = RunProgram(
            "/bin/sh",
            {"-c", std::string(CORVANE_CLI_PATH) + " " + command + " --simulator > /dev/full"},
            {"XDG_STATE_HOME=" + Path("state")});
        EXPECT_EQ(result.exitCode, 1) << command << ": " << result.err;
        EXPECT_NE(result.err.find("corvane: standard output: write failed"), std::string::npos)
            << command << ": " << result.err;
    }
}

TEST_F(DeviceCommandsTest, NoControllerExitsOneWithTheReason) {
    const std::vector<std::vector<std::string>> rows = {
        {"send", Path("a.cvc")},
        {"get", "-o", Path("b.cvc")},
        {"firmware"},
        {"status"},
        {"serials"},
        {"trace", "USB", "on"},
        {"monitor"},
    };
    for (std::vector<std::string> args : rows) {
        args.insert(args.end(), {"--port", "/nonexistent/ttyUSB9", "--wait", "0.3"});
        const ProgramResult result = Corvane(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("/nonexistent/ttyUSB9"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    EXPECT_FALSE(fs::exists(Path("b.cvc")));
}

TEST_F(DeviceCommandsTest, BuiltInSimulator) {
    ProgramResult result = Corvane({"send", Path("a.cvc"), "--simulator"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "info: Zone Controller was successfully programmed.\n");

    result = Corvane({"firmware", "--simulator"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("Zone Controller Firmware version: 02.07\n", 0), 0u);

    result = Corvane({"status", "--simulator"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("- Zone 1: NORMAL, Zone 2: NORMAL, Zone 3: NORMAL, Zone 4: NORMAL"),
              std::string::npos);

    result = Corvane({"serials", "--simulator"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("Splitter Unit 1 Serial Number: ", 0), 0u);

    result = Corvane({"trace", "DBG_CODE_DTMF", "on", "--simulator", "--file", Path("a.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DBG_CODE_DTMF"), std::string::npos);
    EXPECT_EQ(Read("a.cvc").settings[kSettingTraceFlags], 0x80);

    // A fresh built-in controller was never programmed: nothing to apply.
    result = Corvane({"get", "-o", Path("b.cvc"), "--simulator", "--yes"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "Get Configuration Result: Zone Controller was never previously programmed.\n"
              "Error: Detected an Audio Class of wiring mismatch.\n");
    EXPECT_FALSE(fs::exists(Path("b.cvc")));
}

TEST_F(DeviceCommandsTest, MonitorEndsCleanlyWhenInterrupted) {
    ChildProcess monitor;
    ASSERT_TRUE(monitor.Start(CORVANE_CLI_PATH, {"monitor", "--simulator"},
                              {"XDG_STATE_HOME=" + Path("state")}));
    ::usleep(500'000);  // let it connect; an early signal ends it just the same
    EXPECT_EQ(monitor.Terminate(), 0);
}

// corvane-zcsim beside the test, keeping what it accepts in a file between runs.
class DeviceCommandsOverPty : public DeviceCommandsTest {
  protected:
    void StartSim(std::vector<std::string> args = {}) {
        args.insert(args.end(), {"--config-file", Path("controller.cfg")});
        ASSERT_TRUE(sim.Start(CORVANE_ZCSIM_PATH, args));
        const auto path = sim.ReadOutLine(5s);
        ASSERT_TRUE(path.has_value());
        port = *path;
    }
    void StopSim() { EXPECT_EQ(sim.Terminate(), 0); }
    ProgramResult OnPort(std::vector<std::string> args) {
        args.insert(args.end(), {"--port", port, "--wait", "3"});
        return Corvane(args);
    }

    ChildProcess sim;
    std::string port;
};

TEST_F(DeviceCommandsOverPty, SendThenGetRoundTripsEveryEscapeByte) {
    StartSim();
    ProgramResult result = OnPort({"send", Path("a.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    result = OnPort({"get", "-o", Path("b.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err,
              "info: Successfully downloaded configuration from the Zone Controller.\n"
              "info: configuration written to " +
                  Path("b.cvc") + "\n");
    const CSetup sent = EscapeHeavySetup();
    const CSetup got = Read("b.cvc");
    EXPECT_EQ(got.zoneComponents, sent.zoneComponents);
    EXPECT_EQ(got.backgroundMusic, sent.backgroundMusic);
    EXPECT_EQ(got.settings[kSettingAudioClass], 1);
    EXPECT_EQ(got.settings[kSettingSplitters], 17);

    // An existing OUT is kept without --force.
    result = OnPort({"get", "-o", Path("b.cvc"), "--base", Path("a.cvc")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("use --force"), std::string::npos);

    result = OnPort({"firmware"});
    EXPECT_EQ(result.exitCode, 0);
    result = OnPort({"trace", "App Level 2", "off"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DBG_CODE_LVL2"), std::string::npos);
    StopSim();
}

TEST_F(DeviceCommandsOverPty, RefusedConfiguration) {
    StartSim({"--refuse-command", "4"});
    const ProgramResult result = OnPort({"send", Path("a.cvc")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "error: Detected an Audio Class of wiring mismatch. Unable to program the Zone "
              "Controller.\n");
    StopSim();
}

TEST_F(DeviceCommandsOverPty, DoubtfulConfigurationIsAppliedOnlyWithYes) {
    StartSim();
    ASSERT_EQ(OnPort({"send", Path("a.cvc")}).exitCode, 0);
    StopSim();
    StartSim({"--refuse-query", "5"});
    ProgramResult result = OnPort({"get", "-o", Path("b.cvc")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Display Zone Controller configuration anyway? [y/N] n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(Path("b.cvc")));

    result = OnPort({"get", "-o", Path("b.cvc"), "--yes"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Read("b.cvc").zoneComponents, EscapeHeavySetup().zoneComponents);
    StopSim();
}

TEST_F(DeviceCommandsOverPty, RefusedInformationQueries) {
    StartSim({"--refuse-info", "2"});
    ProgramResult result = OnPort({"serials"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("info: No splitters were detected.\n", 0), 0u) << result.err;
    result = OnPort({"status"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Splitter Status Result(s): No splitters were detected.\n");
    result = OnPort({"firmware"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.empty());
    StopSim();
}

TEST_F(DeviceCommandsOverPty, UnansweredRequestTimesOut) {
    StartSim({"--bad-crc", "5"});
    const ProgramResult result = Corvane({"firmware", "--port", port, "--wait", "0.5"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no reply"), std::string::npos) << result.err;
    StopSim();
}

}  // namespace
}  // namespace corvane::test
