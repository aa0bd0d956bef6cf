// The device commands run in-process against the simulated controller, one session each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "InProcessRun.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "document/CvcconfigDoc.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "link/ControllerLink.h"
#include "link/FrameObserver.h"
#include "protocol/MessageCodes.h"
#include "sim/SimulatedD2xx.h"
#include "support/SetupRuleCases.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// What RunWith hands back to a test: the command's exit code and captured text, plus a copy of the
// simulated controller's state. The state has to be copied out during the session, because the
// simulator is moved into RunInSession and the test has no handle on it afterwards. The exit code
// starts at -1, a value none of the tests expects.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    CSetup stored;  // what the controller keeps afterwards
    bool programmed = false;
};

// A setup with zone id 27 (0x1B, the frame escape byte) in every logical zone and among the
// background-music zones.
CSetup EscapeHeavySetup() {
    // Audio class 1 and 17 splitters are recognisable values that the send and get tests look for
    // again after the round trip.
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 17;
    for (int z = 0; z < kLogicalZones; ++z) {
        // The second component makes the zones differ, so swapped or shifted zones show up in a
        // comparison: index 0 holds {27, 1, 0, 71, 0}, index 1 holds {27, 2, 0, 71, 0}. It must
        // not reach 27 or 71 itself, since RunSend resets a repeated id to zero with a warning,
        // and SendProgramsTheSetupIntactThroughEscapeBytes expects neither.
        setup.zoneComponents[z] = {27, static_cast<std::uint8_t>(z + 1), 0, 71, 0};
        setup.zoneNames[z] = "Zone " + std::to_string(91 + z);
    }
    // Background music is indexed by zone id minus one, so zone 27 sits at index 26.
    for (int zone : {1, 27, 28, 68}) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

class DeviceRunnersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty()) << "no temporary folder";
        dir = m_folder.Path();
        settings.configFile = (dir / "controller.zcsim").string();
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    void WriteSetup(const std::string& name, const CSetup& setup) {
        std::string error;
        // ASSERT_TRUE leaves this helper, not the calling test, which carries on after the
        // recorded failure.
        ASSERT_TRUE(WriteSetupFile(Path(name), setup, error)) << error;
    }
    CSetup ReadSetup(const std::string& name) {
        CSetup setup;
        std::string error;
        // EXPECT_TRUE is used because the ASSERT macros need a function returning void. After a
        // failed read the caller still gets a CSetup, and its own checks run against that.
        EXPECT_TRUE(ReadSetupFile(Path(name), setup, error)) << error;
        return setup;
    }

    // Runs one command on a fresh session over a simulated controller with 'settings'.
    template <typename F>
    Outcome RunWith(F command, bool assumeYes = false, bool unplugged = false) {
        auto device = std::make_unique<CSimulatedD2xx>(settings);
        // The raw pointer is taken before the move below, which leaves 'device' null. Moving a
        // unique_ptr does not relocate the object, so 'sim' stays usable inside the session
        // callback.
        CSimulatedD2xx* sim = device.get();
        // Unplugging comes before the session starts, so the command finds no controller from the
        // beginning.
        if (unplugged) sim->Unplug();
        Outcome run;
        const CapturedRun captured =
            RunInSession(SimulatorOptions(), std::move(device), [&](CDeviceSession& session) {
                session.MessageBox().SetAssumeYes(assumeYes);
                const int exitCode = command(session);
                // The snapshot is taken after the command has finished but still inside the
                // callback, while the simulator is in use by the session. Taking it earlier would
                // miss what the command stored; taking it after RunInSession would rely on a
                // device the test no longer owns.
                sim->WithController([&](CZoneControllerSim& c) {
                    run.stored = c.StoredConfig();
                    run.programmed = c.IsProgrammed();
                });
                return exitCode;
            });
        run.exitCode = captured.exitCode;
        run.out = captured.out;
        run.err = captured.err;
        return run;
    }

    test::CTempFolder m_folder;
    fs::path dir;
    SimSettings settings;
};

TEST_F(DeviceRunnersTest, SendProgramsTheSetupIntactThroughEscapeBytes) {
    const CSetup setup = EscapeHeavySetup();
    WriteSetup("a.cvc", setup);
    const Outcome run = RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Informational lines go to the error stream. Comparing the whole text also proves that no
    // duplicate warning was printed for this setup.
    EXPECT_EQ(run.err, "info: Zone Controller was successfully programmed.\n");
    // Stops here if nothing was stored, as the comparisons below would then only repeat the same
    // failure.
    ASSERT_TRUE(run.programmed);
    EXPECT_EQ(run.stored.zoneComponents, setup.zoneComponents);
    EXPECT_EQ(run.stored.backgroundMusic, setup.backgroundMusic);
    EXPECT_EQ(run.stored.settings[kSettingAudioClass], 1);
    EXPECT_EQ(run.stored.settings[kSettingSplitters], 17);
}

// The shared table of rules: a setup that breaks one is refused with every problem and
// nothing reaches the controller; one that keeps them is sent as it is.
TEST_F(DeviceRunnersTest, SendRefusesEverySetupThatBreaksARule) {
    for (const test::SetupRuleCase& row : test::SetupRuleCases()) {
        std::filesystem::remove(settings.configFile);
        WriteSetup("a.cvc", row.setup);
        const Outcome run = RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); });
        if (row.problems.empty()) {
            EXPECT_EQ(run.exitCode, 0) << row.name << run.err;
            EXPECT_TRUE(run.programmed) << row.name;
            EXPECT_EQ(run.stored.zoneComponents, row.setup.zoneComponents) << row.name;
            continue;
        }
        std::string expected;
        for (const std::string& problem : row.problems)
            expected += "error: " + Path("a.cvc") + ": " + problem + "\n";
        expected += "error: the setup was not sent\n";
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.err, expected) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        EXPECT_FALSE(run.programmed) << row.name;
        EXPECT_EQ(ReadSetup("a.cvc"), row.setup) << row.name;  // the file is left alone
    }
}

TEST_F(DeviceRunnersTest, SendRefusals) {
    struct Row {
        std::uint8_t status;
        std::string err;
    };
    const Row rows[] = {
        {ZC_NO_DEVICES,
         "error: No splitters were detected. Unable to program the Zone Controller.\n"},
        {ZC_BAD_DATA,
         "error: Zone Controller received bad zone configuration data. Unable to program the "
         "Zone Controller.\n"},
        {ZC_CLASS_MISMATCH,
         "error: Detected an Audio Class of wiring mismatch. Unable to program the Zone "
         "Controller.\n"},
        {ZC_NUM_DEVICES_MISMATCH,
         "error: Detected number of splitters mismatch. Unable to program the Zone "
         "Controller.\n"},
        {ZC_SYS_CFG_PROB,
         "error: Detected an Audio Class of wiring and number of splitters mismatch. Unable "
         "to program the Zone Controller.\n"},
        {ZC_FLASH_WRITE_FAILED,
         "error: Zone Controller failed to store configuration data. Unable to program the "
         "Zone Controller.\n"},
        {ZC_FLASH_READ_FAILED,
         "error: Zone Controller failed to read back the stored configuration data.\nUnable "
         "to successfully configure Background music zones.\n"},
        {ZC_NOT_PROGRAMMED,
         "error: The Zone Controller answered the configuration with status "
         "ZC_NOT_PROGRAMMED; it was not programmed.\n"},
    };
    WriteSetup("a.cvc", EscapeHeavySetup());
    for (const Row& row : rows) {
        settings.faults.commandStatus = row.status;
        const Outcome run = RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); });
        EXPECT_EQ(run.exitCode, 1) << int(row.status);
        EXPECT_EQ(run.err, row.err);
        EXPECT_FALSE(run.programmed);
    }
}

TEST_F(DeviceRunnersTest, SendFailuresBeforeAndAfterSending) {
    WriteSetup("a.cvc", EscapeHeavySetup());
    Outcome run = RunWith([&](CDeviceSession& s) { return RunSend(s, Path("missing.cvc")); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;

    run = RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); }, false, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
    EXPECT_FALSE(run.programmed);

    settings.faults.badCrcReplies = 10;  // every reply lost on the way back
    run = RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "error: The Zone Controller did not answer; nothing was sent.\n");
}

TEST_F(DeviceRunnersTest, GetReadsBackWhatSendStored) {
    const CSetup setup = EscapeHeavySetup();
    WriteSetup("a.cvc", setup);
    // The send and the get below run on two separate simulators, so the configuration has to
    // survive the end of the first session.
    ASSERT_EQ(RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); }).exitCode, 0);

    GetOptions options;
    options.out = Path("b.cvc");
    const Outcome run = RunWith([&](CDeviceSession& s) { return RunGet(s, options); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "info: Successfully downloaded configuration from the Zone Controller.\n"
              "info: configuration written to " +
                  options.out + "\n");
    const CSetup got = ReadSetup("b.cvc");
    EXPECT_EQ(got.zoneComponents, setup.zoneComponents);
    EXPECT_EQ(got.backgroundMusic, setup.backgroundMusic);
    EXPECT_EQ(got.settings[kSettingAudioClass], 1);
    EXPECT_EQ(got.settings[kSettingSplitters], 17);
}

TEST_F(DeviceRunnersTest, GetAppliesToTheBaseAndKeepsItsNames) {
    WriteSetup("a.cvc", EscapeHeavySetup());
    ASSERT_EQ(RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); }).exitCode, 0);
    CSetup base;
    base.zoneNames[0] = "Lobby";
    base.settings[kSettingTraceFlags] = 4;
    WriteSetup("base.cvc", base);

    // No record of this installation: nothing names its zones but the base.
    fs::remove(CInstallationRecord::DefaultPath());
    GetOptions options;
    options.out = Path("base.cvc");  // OUT names the base: allowed without --force
    options.base = Path("base.cvc");
    const Outcome run = RunWith([&](CDeviceSession& s) { return RunGet(s, options); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const CSetup got = ReadSetup("base.cvc");
    EXPECT_EQ(got.zoneNames[0], "Lobby");
    EXPECT_EQ(got.settings[kSettingTraceFlags], 4);
    EXPECT_EQ(got.zoneComponents[0][0], 27);
}

TEST_F(DeviceRunnersTest, GetNeverOverwritesAnotherFileWithoutForce) {
    WriteSetup("a.cvc", EscapeHeavySetup());
    ASSERT_EQ(RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); }).exitCode, 0);
    WriteSetup("b.cvc", CSetup{});
    const auto before = fs::last_write_time(Path("b.cvc"));
    GetOptions options;
    options.out = Path("b.cvc");
    // The base is a different file from OUT, so the exception for writing back to the base does
    // not apply and the existing b.cvc blocks the command.
    options.base = Path("a.cvc");
    Outcome run = RunWith([&](CDeviceSession& s) { return RunGet(s, options); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "error: " + options.out + " exists; use --force to overwrite it\n");
    // An unchanged write time shows that the file was not rewritten, not even with the same
    // content.
    EXPECT_EQ(fs::last_write_time(Path("b.cvc")), before);

    // With --force it is replaced.
    options.force = true;
    run = RunWith([&](CDeviceSession& s) { return RunGet(s, options); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadSetup("b.cvc").settings[kSettingAudioClass], 1);
}

TEST_F(DeviceRunnersTest, GetRefusals) {
    // An empty queryStatus means that no fault is set and no setup is sent first, so the
    // controller is still unprogrammed. That row must stay first: later rows store a configuration
    // in the shared controller.cfg, and the controller would no longer count as never programmed.
    struct Row {
        const char* what;
        std::optional<std::uint8_t> queryStatus;
        bool yes;
        int exitCode;
        std::string errStart;
    };
    const Row rows[] = {
        {"never programmed: factory class 0xFF",
         {},
         true,
         1,
         "error: the configuration was not applied"},
        {"bad data", ZC_BAD_DATA, true, 1, "error: the configuration was not applied"},
        {"class mismatch answered Yes", ZC_CLASS_MISMATCH, true, 0,
         "Error. Detected an Audio Class of wiring mismatch with the Zone Controller "
         "configuration.\nDisplay Zone Controller system configuration anyway? [y/N] y"},
    };
    WriteSetup("a.cvc", EscapeHeavySetup());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the output of an earlier row. A leftover b.cvc would make RunGet refuse for lack
        // of --force and would mislead the existence check below. Removing a file that is not
        // there is not an error.
        fs::remove(Path("b.cvc"));
        // The previous row's query fault is cleared before the send and this row's fault is set
        // after it, so the fault affects the read-back and not the preparation.
        if (row.queryStatus) {
            // A stored configuration to read back.
            settings.faults.queryStatus.reset();
            ASSERT_EQ(
                RunWith([&](CDeviceSession& s) { return RunSend(s, Path("a.cvc")); }).exitCode, 0);
        }
        settings.faults.queryStatus = row.queryStatus;
        GetOptions options;
        options.out = Path("b.cvc");
        // Yes is assumed in all the rows, so the first two show refusals that a Yes does not
        // override, while the class mismatch asks and then goes ahead.
        const Outcome run = RunWith([&](CDeviceSession& s) { return RunGet(s, options); }, row.yes);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.err.rfind(row.errStart, 0), 0u) << run.err;
        // The output file must exist exactly when the command succeeded.
        EXPECT_EQ(fs::exists(Path("b.cvc")), row.exitCode == 0);
    }
}

TEST_F(DeviceRunnersTest, InfoQueriesPrintTheirLines) {
    Outcome run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kFirmware); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Zone Controller Firmware version: 02.07\n"
              "Splitter Unit 1 Firmware version: 01.04\n"
              "Splitter Unit 2 Firmware version: 01.04\n"
              "All 2 splitters run firmware 01.04\n");
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kSerials); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Splitter Unit 1 Serial Number: 20417-KS-311\n"
              "Splitter Unit 2 Serial Number: 20418-KS-312\n");
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kStatus); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("Splitter Unit 1 Status Information is as follows\n", 0), 0u);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// --check: one error line per finding of the health rule, exit 1 when there is one.
TEST_F(DeviceRunnersTest, CheckFailsOnFaultsAndMixedFirmware) {
    Outcome run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kStatus, true); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(run.out.find("\nAll 2 splitters answer without faults\n"), std::string::npos);

    settings.units = DefaultUnits(4);
    settings.units.splitters[0].reachable = false;
    settings.units.splitters[1].alarmIn = 1;   // TROUBLE
    settings.units.splitters[2].zones[2] = 3;  // MAJOR SHORT
    settings.units.splitters[3].firmware = {1, 3};
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kStatus, true); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "error: Splitter Unit 1 does not answer the Zone Controller\n"
              "error: Splitter Unit 2: Alarm Contact In TROUBLE\n"
              "error: Splitter Unit 3: Zone 3 MAJOR SHORT\n");
    EXPECT_NE(run.out.find("\n2 of 4 splitters report faults; 1 of 4 splitters does not answer\n"),
              std::string::npos)
        << run.out;
    // Without --check the same faults are listed, and the exit status stays 0.
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kStatus); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;

    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kFirmware, true); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "error: The splitters' firmware differs: 01.04 on units 1, 2, 3; 01.03 on unit 4\n");
    settings.units.splitters[3].firmware = {1, 4};
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kFirmware, true); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(DeviceRunnersTest, InfoRefusals) {
    // One fault serves all three queries. The status query prints its result on standard output,
    // while the serials query reports the same finding as an info line on the error stream; both
    // then fail with the code name.
    settings.faults.infoStatus = ZC_NO_DEVICES;
    Outcome run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kStatus); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Splitter Status Result(s): No splitters were detected.\n");
    EXPECT_EQ(run.err, "error: the Zone Controller answered with status ZC_NO_DEVICES\n");
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kSerials); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "info: No splitters were detected.\n"
              "error: the Zone Controller answered with status ZC_NO_DEVICES\n");
    run = RunWith([](CDeviceSession& s) { return RunInfo(s, InfoQuery::kFirmware); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty());
}

TEST_F(DeviceRunnersTest, TraceSendsPrintsAndRecords) {
    WriteSetup("a.cvc", EscapeHeavySetup());
    TraceOptions options;
    options.bit = TraceBitFromArgument("led");
    options.on = true;
    options.file = Path("a.cvc");
    // Trace bit 2 corresponds to the flag value 1 << 2 = 4, which is the value expected in the
    // file below.
    ASSERT_EQ(options.bit, 2);
    Outcome run = RunWith([&](CDeviceSession& s) { return RunTrace(s, options); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("DBG_CODE_LED"), std::string::npos) << run.out;
    EXPECT_EQ(ReadSetup("a.cvc").settings[kSettingTraceFlags], 4);
    // Everything else in the file stays.
    EXPECT_EQ(ReadSetup("a.cvc").zoneComponents, EscapeHeavySetup().zoneComponents);

    options.on = false;
    // The last argument unplugs the controller. The flag in the file must stay 4, because the file
    // records a change only once it has been sent.
    run = RunWith([&](CDeviceSession& s) { return RunTrace(s, options); }, false, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadSetup("a.cvc").settings[kSettingTraceFlags], 4);  // nothing was sent
}

// Names match without regard to case, as "audio" and "dbg_code_lvl2" show, and either the label or
// the code name will do. Part of a label is not enough: "RS485 COM1" gives 0 but "COM1" gives -1,
// as do an empty name and an unknown code name.
TEST_F(DeviceRunnersTest, TraceNamesByLabelOrCodeName) {
    const std::pair<const char*, int> rows[] = {
        {"RS485 COM1", 0},    {"DBG_CODE_COM2", 1}, {"LED", 2},  {"audio", 3}, {"App Level 1", 4},
        {"dbg_code_lvl2", 5}, {"USB", 6},           {"DTMF", 7}, {"COM1", -1}, {"", -1},
        {"DBG_CODE_CFG", -1},
    };
    for (const auto& [name, bit] : rows) EXPECT_EQ(TraceBitFromArgument(name), bit) << name;
}

TEST_F(DeviceRunnersTest, MonitorPrintsWhatArrives) {
    settings.faults.twoFrames = true;  // every reply followed by a diagnostic text
    const Outcome run = RunWith([](CDeviceSession& s) {
        std::string reason;
        // 99 is not the expected 0, so a failed connection shows up in the exit code and is not
        // mistaken for a monitor that printed nothing.
        if (!s.WaitConnected(reason)) return 99;
        const auto request = std::vector<std::uint8_t>{0x00, 0xFD, 6, 0};
        s.Send(request.data(), request.size());  // QRY_CODE_NONE: a reply with no line
        // RunMonitor runs until its callback returns true, so this deadline is what ends the test.
        // It is set after the request goes out, leaving the full 800 ms for frames to arrive, and
        // the steady clock is not affected by changes to the system time.
        const auto stopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
        return RunMonitor(s, [&] { return std::chrono::steady_clock::now() >= stopAt; });
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.out.empty()) << run.err;
}

// On a terminal the monitor says, once it is connected, what it listens on and how it ends.
TEST_F(DeviceRunnersTest, MonitorSaysWhatItListensOnAndHowToStop) {
    std::ostringstream notice;
    const Outcome run = RunWith([&](CDeviceSession& s) {
        return RunMonitor(
            s, [] { return true; }, &notice);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(notice.str(),
              "listening on the built-in simulator for diagnostic messages and other replies; "
              "Ctrl+C stops\n");
}

// Pulls the controller's plug as soon as the link has sent a request.
class UnplugOnSend : public IFrameObserver {
  public:
    explicit UnplugOnSend(CSimulatedD2xx& sim) : m_sim(sim) {}
    void OnFrame(const FrameEvent& event) noexcept override {
        // Received frames are ignored, so the plug is pulled while the request is still waiting
        // for its answer.
        if (event.direction == FrameEvent::kSent) m_sim.Unplug();
    }

  private:
    CSimulatedD2xx& m_sim;
};

// Unplugged while the command waits for the reply: it says so at once instead of waiting
// out --wait and reporting no reply.
TEST_F(DeviceRunnersTest, UnplugWhileWaitingIsReportedAtOnce) {
    settings.faults.comeBackAfter = std::chrono::milliseconds(-1);
    settings.faults.badCrcReplies = 100;  // no reply can slip through before the unplug shows
    auto device = std::make_unique<CSimulatedD2xx>(settings);
    // RunWith is not used here, because the observer needs the simulator and the test needs its
    // own wait time. The observer is bound before the move; the reference stays valid because only
    // the pointer's ownership changes.
    UnplugOnSend unplug(*device);
    DeviceOptions options = SimulatorOptions();
    options.waitSeconds = 600;  // a wait run out would hang the test, not pass it
    const CapturedRun run = RunInSession(options, std::move(device), [&](CDeviceSession& s) {
        // The observer is installed before the command so that it sees the first request, and
        // removed before the callback returns, while the simulator is still alive.
        s.Link().SetFrameObserver(&unplug);
        const int exitCode = RunInfo(s, InfoQuery::kFirmware);
        s.Link().SetFrameObserver(nullptr);
        return exitCode;
    });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // Searches for the message instead of comparing the whole text, so other lines on the error
    // stream do not matter. A wait that ran out would give a different message.
    EXPECT_NE(
        run.err.find("error: the Zone Controller was disconnected while waiting for its reply"),
        std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace corvane::cli
