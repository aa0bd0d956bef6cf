// corvane send's safe send in-process against a simulated hotel (4 splitters, class B): what
// the controller holds against what the file holds, what is asked, what is sent, which backup
// is kept and what the installation record says; a dropout after the command went out.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "InProcessRun.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "document/Backups.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "platform/Paths.h"
#include "protocol/MessageCodes.h"
#include "protocol/SafeSend.h"
#include "sim/SimulatedD2xx.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Zones are stored from index 0 but shown from 91, so index 3, the Spa, is zone 94 in the
// questions. Components 1 to 9 are used once each, and unused places hold 0.
CSetup Hotel() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 4;
    const char* names[] = {"Lobby", "Restaurant", "Bar", "Spa"};
    const ZoneComponents zones[] = {
        {1, 2, 0, 0, 0}, {3, 4, 5, 0, 0}, {6, 0, 0, 0, 0}, {7, 8, 9, 0, 0}};
    for (int z = 0; z < 4; ++z) {
        setup.zoneNames[z] = names[z];
        setup.zoneComponents[z] = zones[z];
    }
    for (int zone = 1; zone <= 12; ++zone) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

// Another site with the same class and splitter count.
CSetup School() {
    CSetup setup = Hotel();
    // Only the name changes here; the components stay 1 and 2. The question expected for this file
    // goes straight to zone 94, so a new name alone is not listed as a change.
    setup.zoneNames[0] = "Foyer";
    setup.zoneNames[3] = "Kitchen";
    setup.zoneComponents[3] = {12, 13, 14, 0, 0};
    for (int zone = 4; zone <= 12; ++zone) setup.backgroundMusic[zone - 1] = 0;
    return setup;
}

// What one run leaves to check. stored keeps its defaults if the session does not get as far as
// calling the command.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    int commands = 0;  // configuration commands the controller saw
    CSetup stored;
};

// Each run gets a new simulated controller, so what lasts from one run to the next lies on disk:
// the controller's memory in controller.json, the backups folder and the installation record. A
// test that wants an unprogrammed controller or an empty history removes these between runs;
// faults set in m_settings act on the next run.
class SafeSendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        m_dir = m_folder.Path();
        m_settings.units = DefaultUnits(4);
        m_settings.units.audioClass = 1;
        m_settings.checkInstallation = true;
        m_settings.configFile = Path("controller.json");
        // The program's state folder is the test program's own; each test starts it empty.
        fs::remove_all(BackupsFolder());
        fs::remove(CInstallationRecord::DefaultPath());
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // Returns the path even when writing failed, so calls can stand inside a table of rows. The
    // failure is reported by EXPECT, as ASSERT cannot be used in a function that returns a value.
    std::string Write(const std::string& name, const CSetup& setup) {
        std::string error;
        EXPECT_TRUE(WriteSetupFile(Path(name), setup, error)) << error;
        return Path(name);
    }

    template <typename Command>
    Outcome Run(Command command) {
        auto device = std::make_unique<CSimulatedD2xx>(m_settings);
        // The session takes over the device, so a plain pointer is kept for reaching the
        // controller later. It is used only inside the callback, while the session still has the
        // device.
        CSimulatedD2xx* sim = device.get();
        Outcome run;
        device->SetObserver([&run](const SimEvent& event) {
            // Byte 2 of a request's payload is its message type; the length is tested first so
            // that a shorter payload is not read past its end.
            if (event.kind == SimEvent::kRequest && event.payload.size() > 2 &&
                event.payload[2] == MSG_TYPE_CMD)
                ++run.commands;
        });
        const CapturedRun captured =
            RunInSession(SimulatorOptions(), std::move(device), [&](CDeviceSession& session) {
                const int status = command(session);
                // Read after the command but before the session closes, as the device may be gone
                // once RunInSession returns.
                sim->WithController([&](CZoneControllerSim& c) { run.stored = c.StoredConfig(); });
                return status;
            });
        run.exitCode = captured.exitCode;
        run.out = captured.out;
        run.err = captured.err;
        return run;
    }
    Outcome Send(const std::string& file, bool verify = true) {
        return Run([&](CDeviceSession& s) { return RunSend(s, file, verify); });
    }

    test::CTempFolder m_folder;
    fs::path m_dir;
    SimSettings m_settings;
};

// Each row sends one file to a controller in a known state and compares the question, the command
// count, the backup and the stored zones. Where class or splitters do not match, the command still
// goes out once, the exit code is 1 and the hotel stays in the controller.
TEST_F(SafeSendTest, WhatIsAskedSentAndKeptForEachPair) {
    CSetup oneZone = Hotel();
    oneZone.zoneComponents[3] = {7, 8, 0, 0, 0};
    CSetup classA = Hotel();
    classA.settings[kSettingAudioClass] = 0;
    classA.zoneComponents[3] = {7, 8, 0, 0, 0};  // class A with 4 splitters: ids up to 8
    CSetup threeSplitters = Hotel();
    threeSplitters.settings[kSettingSplitters] = 3;
    const std::string hotel = Write("hotel.cvc", Hotel());
    const std::string today = RecordTimeText(std::time(nullptr)).substr(0, 10);

    // Even the row with the same setup expects a command and a backup; among these rows only the
    // unprogrammed controller has nothing to keep.
    const struct Row {
        const char* what;
        bool controllerHoldsHotel;  // else never programmed
        std::string file;
        int exitCode;
        std::vector<std::string> asked;  // empty: not asked
        bool sent;
        bool backup;
        std::string heldAfter;  // the file whose zones the controller holds afterwards
    } rows[] = {
        {"never programmed", false, hotel, 0, {}, true, false, hotel},
        {"the same", true, hotel, 0, {}, true, true, hotel},
        {"one zone differs",
         true,
         Write("spa.cvc", oneZone),
         0,
         {"Sending spa.cvc changes:\n- Zone 94 \"Spa\": controller 7 8 9 0 0, file 7 8 0 0 0\n"},
         true,
         true,
         Path("spa.cvc")},
        {"another site's file",
         true,
         Write("school.cvc", School()),
         0,
         {"Sending school.cvc changes:\n- Zone 94 \"Kitchen\": controller 7 8 9 0 0, file 12 13 "
          "14 0 0\n- Background music zones: controller 1 to 12, file 1 to 3\n",
          "This installation was last programmed from hotel.cvc on " + today},
         true,
         true,
         Path("school.cvc")},
        {"class mismatch",
         true,
         Write("class-a.cvc", classA),
         1,
         {"- Audio class: controller B, file A\n"},
         true,
         true,
         hotel},
        {"splitter mismatch",
         true,
         Write("three.cvc", threeSplitters),
         1,
         {"- Splitters: controller 4, file 3\n"},
         true,
         true,
         hotel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(m_settings.configFile);
        fs::remove_all(BackupsFolder());
        fs::remove(CInstallationRecord::DefaultPath());
        if (row.controllerHoldsHotel) {
            ASSERT_EQ(Send(hotel).exitCode, 0);
        }
        // Cleared again so that the count below is of the send under test alone. The record stays,
        // since the school row expects its question to name hotel.cvc as the last file sent.
        fs::remove_all(BackupsFolder());

        const Outcome run = Send(row.file);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        // This sentence on stderr shows that a question was put. Rows with a question still expect
        // the command, so the question does not stop the send here.
        const bool asked =
            run.err.find("The Zone Controller holds another configuration.") != std::string::npos;
        EXPECT_EQ(asked, !row.asked.empty()) << run.err;
        for (const std::string& text : row.asked) {
            EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n---\n" << run.err;
        }
        EXPECT_EQ(run.commands, row.sent ? 1 : 0);

        const std::vector<BackupInfo> backups = ListBackups(BackupsFolder());
        ASSERT_EQ(backups.size(), row.backup ? 1u : 0u);
        // The backup's name carries the serial number of the first splitter, 20417-KS-311.
        if (row.backup) {
            // What the hotel held, named as hotel.cvc names it (the controller keeps no names).
            EXPECT_EQ(backups[0].setupName, "controller-20417-KS-311");
            EXPECT_NE(run.out.find("kept as a backup in " + backups[0].path), std::string::npos);
            CSetup kept;
            std::string error;
            ASSERT_TRUE(ReadSetupFile(backups[0].path, kept, error)) << error;
            EXPECT_EQ(kept.zoneComponents, Hotel().zoneComponents);
            EXPECT_EQ(kept.zoneNames, Hotel().zoneNames);
        }
        CSetup expected;
        std::string error;
        ASSERT_TRUE(ReadSetupFile(row.heldAfter, expected, error));
        EXPECT_EQ(run.stored.zoneComponents, expected.zoneComponents);
    }
}

// The three sends share one controller and one record, so their order matters: the hotel, the
// school over it, then the hotel's backup over the school.
TEST_F(SafeSendTest, TheRecordAcrossRunsAndTheHotelPutBackFromItsBackup) {
    const std::string hotel = Write("hotel.cvc", Hotel());
    const std::string school = Write("school.cvc", School());
    ASSERT_EQ(Send(hotel).exitCode, 0);
    const Outcome wrong = Send(school, false);
    EXPECT_EQ(wrong.exitCode, 0) << wrong.err;

    CInstallationRecord record(CInstallationRecord::DefaultPath());
    std::string error;
    ASSERT_TRUE(record.Load(error)) << error;
    // The same serial numbers mean the same installation, so the second send is added to the first
    // one's entry, oldest first.
    ASSERT_EQ(record.Installations().size(), 1u);
    const Installation& site = record.Installations()[0];
    EXPECT_EQ(site.serials, (std::vector<std::string>{"20417-KS-311", "20418-KS-312",
                                                      "20419-KS-313", "20420-KS-314"}));
    ASSERT_EQ(site.sent.size(), 2u);
    EXPECT_EQ(site.sent[0].path, hotel);
    EXPECT_EQ(site.sent[0].sha256.size(), 64u);
    EXPECT_EQ(site.sent[0].result, "programmed");
    EXPECT_EQ(site.sent[0].readBackMatched, std::optional<bool>(true));
    EXPECT_EQ(site.sent[1].path, school);
    EXPECT_FALSE(site.sent[1].readBackMatched.has_value());  // --no-verify

    // The backup of the hotel, sent back, puts the hotel back.
    const std::vector<BackupInfo> backups = ListBackups(BackupsFolder());
    // The first send found an unprogrammed controller and kept nothing; the second kept the hotel,
    // which gives the one backup.
    ASSERT_EQ(backups.size(), 1u);
    const Outcome restore = Send(backups[0].path);
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_NE(restore.err.find("This installation was last programmed from school.cvc"),
              std::string::npos)
        << restore.err;
    EXPECT_EQ(restore.stored.zoneComponents, Hotel().zoneComponents);
    EXPECT_EQ(Run([&](CDeviceSession& s) { return RunVerify(s, hotel); }).exitCode, 0);
}

TEST_F(SafeSendTest, ADropoutAfterTheCommandWentOutIsAnUnknownOutcome) {
    const std::string hotel = Write("hotel.cvc", Hotel());
    // The bytes of the two answers before the command's: the serial numbers and the
    // configuration, measured on a controller like this one.
    std::size_t before = 0;
    {
        // The probe has no controller file, so measuring neither reads nor changes the one the
        // rows use.
        SimSettings probe = m_settings;
        probe.configFile.clear();
        int replies = 0;
        auto device = std::make_unique<CSimulatedD2xx>(probe);
        CSimulatedD2xx* measured = device.get();
        measured->SetObserver([&](const SimEvent& event) {
            // The counter moves only on replies: numbers 0 and 1 are added up, while number 2, the
            // command's answer, and later ones are not.
            if (event.kind == SimEvent::kReply && replies++ < 2) before += event.wireBytes;
        });
        RunInSession(SimulatorOptions(), std::move(device),
                     [&](CDeviceSession& s) { return RunSend(s, hotel, false); });
    }
    // With 0 bytes measured, the cut would fall at byte 3, inside the first answer, before a
    // command goes out.
    ASSERT_GT(before, 0u);

    const struct {
        const char* what;
        bool refuse;  // the controller keeps nothing
        int verifyStatus;
    } rows[] = {{"stored before the answer was lost", false, 0},
                {"refused, the refusal lost", true, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows must start unprogrammed, as the probe did; a configuration with other contents
        // could take a different number of bytes on the wire and move the cut.
        fs::remove(m_settings.configFile);
        fs::remove(CInstallationRecord::DefaultPath());
        m_settings.faults = {};
        m_settings.faults.unplugAfterBytes = before + 3;  // cut inside the command's answer
        // The controller reports a failed write and stores nothing, but that answer is cut as
        // well, so both rows look alike to the sender and give the same exit code.
        if (row.refuse) m_settings.faults.commandStatus = ZC_FLASH_WRITE_FAILED;
        const Outcome run = Send(hotel);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find(std::string("warning: ") + kOutcomeUnknownText + "\n"),
                  std::string::npos)
            << run.err;
        // The command is not sent again after the line is lost.
        EXPECT_EQ(run.commands, 1);

        CInstallationRecord record(CInstallationRecord::DefaultPath());
        std::string error;
        ASSERT_TRUE(record.Load(error)) << error;
        ASSERT_EQ(record.Installations().size(), 1u);
        EXPECT_EQ(record.Installations()[0].sent.back().result, "unknown");

        // Back on the line: verify tells which it is.
        m_settings.faults = {};
        const Outcome verify = Run([&](CDeviceSession& s) { return RunVerify(s, hotel); });
        EXPECT_EQ(verify.exitCode, row.verifyStatus) << verify.err;
    }
}

// corvane get names the zones from the setup last sent to the installation, and says so, only
// while the controller holds that setup and its file is as it was sent.
TEST_F(SafeSendTest, GetTakesTheNamesOfTheSetupLastSentWhenItStillHoldsIt) {
    const std::string hotel = Write("hotel.cvc", Hotel());
    ASSERT_EQ(Send(hotel).exitCode, 0);
    // The rows must run in this order, because the second changes hotel.cvc and does not put it
    // back. Neither row sends anything to the controller's memory.
    const struct {
        const char* what;
        bool changeFile;  // hotel.cvc is saved again with another name after the send
        bool named;
    } rows[] = {{"the file as it was sent", false, true}, {"the file changed since", true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.changeFile) {
            CSetup changed = Hotel();
            // Only a name changes, so the zones in file and controller still agree; the changed
            // file alone is enough to keep the names out.
            changed.zoneNames[0] = "Reception";
            Write("hotel.cvc", changed);
        }
        const std::string out = Path("got.cvc");
        const Outcome got = Run([&](CDeviceSession& s) {
            GetOptions options;
            options.out = out;
            // Both rows write got.cvc, and the second finds the first one's file there.
            options.force = true;
            return RunGet(s, options);
        });
        ASSERT_EQ(got.exitCode, 0) << got.err;
        CSetup read;
        std::string error;
        ASSERT_TRUE(ReadSetupFile(out, read, error)) << error;
        EXPECT_EQ(read.zoneComponents, Hotel().zoneComponents);
        const std::string line =
            "The zone names come from hotel.cvc, last sent to this installation on ";
        if (row.named) {
            EXPECT_EQ(read.zoneNames, Hotel().zoneNames);
            EXPECT_NE(got.out.find(line), std::string::npos) << got.out;
        } else {
            EXPECT_EQ(read.zoneNames, CSetup{}.zoneNames);
            // Looks for the start of the line without the file name, so names taken from some
            // other file would be caught too.
            EXPECT_EQ(got.out.find("The zone names come from"), std::string::npos) << got.out;
        }
    }
}

}  // namespace
}  // namespace corvane::cli
