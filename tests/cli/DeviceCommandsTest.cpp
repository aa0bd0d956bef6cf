// corvane device commands end to end: the program itself, with the built-in simulator and
// against corvane-zcsim over a pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "document/ZipArchive.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Zone id 27 (0x1B, doubled on the wire) in every logical zone and among the background
// music zones.
CSetup EscapeHeavySetup() {
    CSetup setup;
    // The round trip and trace tests read these fields back, so a change here reaches their
    // expectations too.
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 17;
    for (int z = 0; z < kLogicalZones; ++z) {
        // The first component differs from row to row (1, 2, 3 and so on), so a row that came back
        // in the wrong place would show. The 27 is the same in each row, and the last entry is
        // filled as well as the first two.
        setup.zoneComponents[z] = {static_cast<std::uint8_t>(z + 1), 27, 0, 0, 87};
        setup.zoneNames[z] = "Room " + std::to_string(z + 1);
    }
    // Zone ids count from 1 and the array from 0, so zone 27 sets index 26.
    for (int zone : {2, 27, 54}) setup.backgroundMusic[zone - 1] = 1;
    return setup;
}

// Runs corvane with its state folder inside a folder of the test's own. The logs read back by
// LogFiles, LogMessages and LogHas therefore come from this test's runs, unless a test clears the
// state folder between them.
class DeviceCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time apart. An id can
        // come round again, so leftovers of an earlier process are removed first.
        dir = fs::temp_directory_path() /
              ("corvane-device-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        std::string error;
        // Written afresh for each test, because some commands change the file: trace records its
        // new state in the one named with --file.
        ASSERT_TRUE(WriteSetupFile(Path("a.cvc"), EscapeHeavySetup(), error)) << error;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    ProgramResult Corvane(const std::vector<std::string>& args) {
        // XDG_STATE_HOME is where the program puts its logs and backups; without it the runs would
        // write into the state folder of whoever runs the tests.
        return RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + Path("state")});
    }

    // The dated log files of the runs so far, by name, each split into its lines (CR LF).
    std::map<std::string, std::vector<std::string>> LogFiles() const {
        std::map<std::string, std::vector<std::string>> files;
        const fs::path folder = dir / "state" / "RK7 Corvane Programmer";
        // No folder means no log was written, which is a valid answer: the check that --help and
        // --version log nothing relies on the empty map.
        if (!fs::exists(folder)) return files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The entry is made before any line is found, so an empty log file still counts as a
            // file.
            std::vector<std::string>& lines = files[entry.path().filename().string()];
            std::string all = text.str();
            for (std::size_t at = 0; at < all.size();) {
                // The text "a\r\nb" gives "a" and "b<no CR LF>"; the added words make an
                // unfinished line differ from the expected one. A file that ends in CR LF gives no
                // empty last line.
                const std::size_t end = all.find("\r\n", at);
                if (end == std::string::npos) {
                    lines.push_back(all.substr(at) + "<no CR LF>");
                    break;
                }
                lines.push_back(all.substr(at, end - at));
                at = end + 2;
            }
        }
        return files;
    }
    // Every log line of every file, without its time stamp ("18Dec26 19:05:09-> : ").
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> messages;
        // The map goes by file name. Within one day that is also the order of time
        // (18Dec26_19_59.txt before 18Dec26_20_00.txt), so LogHas still sees the right order when
        // the minute turns between two runs.
        for (const auto& [name, lines] : LogFiles()) {
            for (const std::string& line : lines) {
                const auto stamp = line.find("-> : ");
                // The 5 is the length of "-> : ", so "18Dec26 19:05:09-> : Exit status: 0" becomes
                // "Exit status: 0". A line without a stamp, such as the header of a run, is kept
                // whole.
                messages.push_back(stamp == std::string::npos ? line : line.substr(stamp + 5));
            }
        }
        return messages;
    }
    // Whether the log holds these messages in this order (others may come between).
    ::testing::AssertionResult LogHas(const std::vector<std::string>& wanted) const {
        const std::vector<std::string> messages = LogMessages();
        std::size_t at = 0;
        for (const std::string& message : messages) {
            // Takes the first message that fits and moves on to the next one wanted, so a text
            // listed twice must also be logged twice. The size check comes first because the index
            // stands past the end once everything was found.
            if (at < wanted.size() && message == wanted[at]) ++at;
        }
        if (at == wanted.size()) return ::testing::AssertionSuccess();
        std::string all;
        for (const std::string& message : messages) all += "  " + message + "\n";
        // Here the index is below the size, so it names the first message that was not found after
        // those before it.
        return ::testing::AssertionFailure()
               << "missing \"" << wanted[at] << "\" (in order) in the log:\n"
               << all;
    }

    CSetup Read(const std::string& name) {
        CSetup setup;
        std::string error;
        // A file that cannot be read is recorded as a failure, and the caller still gets a setup
        // to compare.
        EXPECT_TRUE(ReadSetupFile(Path(name), setup, error)) << error;
        return setup;
    }

    fs::path dir;
};

TEST_F(DeviceCommandsTest, UsageErrorsExitTwo) {
    // Where a row has --simulator, a mistake that slipped through the parser would meet a working
    // controller and end with another status, instead of failing for want of a device.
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
        // Status 2 is for a command line that is refused; a command that was understood and then
        // failed gives 1.
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(args) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// Lines that cannot be written are not a success: the same check for every command.
TEST_F(DeviceCommandsTest, OutputThatCannotBeWrittenFails) {
    for (const std::string command : {"firmware", "status", "serials"}) {
        // The shell is there for the redirection. On Linux a write to /dev/full fails as on a full
        // disk, while opening it succeeds, so the error appears only when the output is written.
        const ProgramResult result = RunProgram(
            "/bin/sh",
            {"-c", std::string(CORVANE_CLI_PATH) + " " + command + " --simulator > /dev/full"},
            {"XDG_STATE_HOME=" + Path("state")});
        EXPECT_EQ(result.exitCode, 1) << command << ": " << result.err;
        EXPECT_NE(result.err.find("error: standard output: write failed"), std::string::npos)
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
    // The row is copied because the device options are added to it. The short wait keeps seven
    // failing runs to a few seconds.
    for (std::vector<std::string> args : rows) {
        args.insert(args.end(), {"--port", "/nonexistent/ttyUSB9", "--wait", "0.3"});
        const ProgramResult result = Corvane(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with "error: ". The tests below use the same form.
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("/nonexistent/ttyUSB9"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // The get in the rows must not leave an empty or partial output file when it never reached a
    // controller.
    EXPECT_FALSE(fs::exists(Path("b.cvc")));
}

TEST_F(DeviceCommandsTest, BuiltInSimulator) {
    // The built-in simulator lives inside the process, so what this send programs is gone when the
    // run ends. The get at the end of this test depends on that.
    ProgramResult result = Corvane({"send", Path("a.cvc"), "--simulator"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "info: Zone Controller was successfully programmed.\n");

    result = Corvane({"firmware", "--simulator"});
    EXPECT_EQ(result.exitCode, 0);
    // Only the first line is compared, as the output may go on after it.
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
    // The new state is recorded in the file given with --file; this flag alone reads 0x80, so no
    // other trace flag may be set.
    EXPECT_EQ(Read("a.cvc").settings[kSettingTraceFlags], 0x80);

    // A fresh built-in controller was never programmed: nothing to apply.
    result = Corvane({"get", "-o", Path("b.cvc"), "--simulator", "--yes"});
    // Even --yes does not turn this into a success: there is no configuration to accept, so the
    // status is 1 and no file appears.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "Get Configuration Result: Zone Controller was never previously programmed.\n"
              "Error: Detected an Audio Class of wiring mismatch.\n");
    EXPECT_FALSE(fs::exists(Path("b.cvc")));
}

// Gives the name a log opened at this time should have, in local time, for example
// 18Dec26_19_05.txt. The minute is its finest part, which is why two runs close together share a
// file.
std::string LogName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[32];
    std::strftime(name, sizeof name, "%d%b%y_%H_%M.txt", &local);
    return name;
}

// Two runs in one minute share the dated file, each with its header; each logs its command
// line first, then what it did, every box with its kind, and its exit status last.
TEST_F(DeviceCommandsTest, EveryRunLogsItsCommandLineBoxesAndExitStatus) {
    const std::string cli = CORVANE_CLI_PATH;
    ProgramResult first, second;
    std::string name;
    for (int attempt = 0; attempt < 3; ++attempt) {  // again if the minute turned meanwhile
        fs::remove_all(dir / "state");
        fs::create_directories(dir / "state");
        // Taken before the first run and compared with the time after the second. Equal names mean
        // that both runs fell into that minute; otherwise the state folder is emptied and both are
        // run again.
        const std::time_t before = std::time(nullptr);
        first = Corvane({"firmware", "--simulator"});
        second = Corvane({"status", "--port", "/nonexistent/ttyUSB9", "--wait", "0.3"});
        name = LogName(before);
        if (LogName(std::time(nullptr)) == name) break;
    }
    // These stop the test at once, because the reason below is cut out of the second run's error
    // text and would mean nothing without it.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 1);
    ASSERT_EQ(second.err.rfind("error: ", 0), 0u);
    // The 7 is the length of "error: ". For "error: abc\n" the newline is at 10, so 10 - 7 = 3
    // characters are taken: the first line without its prefix and line end.
    const std::string reason = second.err.substr(7, second.err.find('\n') - 7);

    const auto files = LogFiles();
    // One file shows that the second run added to the log of the first instead of opening another.
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files.begin()->first, name);
    const std::vector<std::string>& lines = files.begin()->second;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "This keystroke log was opened as:/" + name + " by " + cli + " firmware --simulator");
    // The second header stands somewhere in the middle, so it is counted: it must be there once,
    // neither lost nor repeated.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "This keystroke log was opened as:/" + name + " by " + cli +
                             " status --port /nonexistent/ttyUSB9 --wait 0.3"),
              1);
    // Both runs are in one list, so the second command line must come after the exit status of the
    // first. Two separate checks would not show that.
    EXPECT_TRUE(LogHas({
        "Command line: " + cli + " firmware --simulator",
        "Zone controller is connected.",
        "OnSysteminfoFirmware",
        "Zone Controller Firmware version: 02.07",
        "Exit status: 0",
        "Command line: " + cli + " status --port /nonexistent/ttyUSB9 --wait 0.3",
        "error: " + reason,
        "Exit status: 1",
    }));
    // Trace-location lines name the source file from the source tree, not the build machine.
    const auto messages = LogMessages();
    const auto location = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
        // The comparison ends before the line number, so edits to that source file do not break
        // the test.
        return m.rfind("src/cli/InfoRunners.cpp, line ", 0) == 0;
    });
    EXPECT_NE(location, messages.end());
    for (const std::string& message : messages)
        EXPECT_EQ(message.find(fs::path(__FILE__).parent_path().parent_path().string()),
                  std::string::npos)
            << message;
}

TEST_F(DeviceCommandsTest, UsageErrorsAreLoggedToo) {
    const ProgramResult result = Corvane({"status", "--wait", "5s", "--simulator"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    // The parser refused this line, yet the run is logged from its command line to its exit
    // status.
    EXPECT_TRUE(
        LogHas({"Command line: " + std::string(CORVANE_CLI_PATH) + " status --wait 5s --simulator",
                "Exit status: 2"}));
    // --help and --version leave no log.
    fs::remove_all(dir / "state");
    EXPECT_EQ(Corvane({"--version"}).exitCode, 0);
    EXPECT_EQ(Corvane({"status", "--help"}).exitCode, 0);
    // Holds if the folder was never made as well as if it has no .txt file.
    EXPECT_TRUE(LogFiles().empty());
}

// corvane bundle: the run's own log, the setup named and the port list in one ZIP; an
// existing file is replaced only with --force.
TEST_F(DeviceCommandsTest, BundleListsWhatItHolds) {
    if (!ZipSupported()) GTEST_SKIP() << "this build has no ZIP archives";
    ProgramResult result = Corvane({"bundle", "-o", Path("b.zip"), "--setup", Path("a.cvc")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::uint8_t> archive;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(Path("b.zip"), archive, error)) << error;
    std::vector<std::string> names;
    ASSERT_TRUE(ListZip(archive, names, error)) << error;
    // The smallest bundle here is bundle.txt, one log, the setup and ports.txt. Stopping below
    // four keeps the indexes that follow in range, and more than four is allowed because there may
    // be further logs.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "bundle.txt");
    EXPECT_EQ(names[1].rfind("logs/", 0), 0u);  // this run's own log
    EXPECT_EQ(names[names.size() - 2], "setup/a.cvc");
    EXPECT_EQ(names.back(), "ports.txt");
    std::string printed;
    for (const std::string& name : names) printed += name + "\n";
    // The printed list must match the archive's entries in number and order.
    EXPECT_EQ(result.out, printed);
    std::vector<std::uint8_t> setup, inBundle;
    ASSERT_TRUE(ReadWholeFile(Path("a.cvc"), setup, error));
    ASSERT_TRUE(ReadZipEntry(archive, "setup/a.cvc", inBundle, error)) << error;
    // Compared byte for byte, so the bundle must hold the file as it stands on disk and not a
    // setup read and written again.
    EXPECT_EQ(inBundle, setup);

    // The same target again, now that it exists: this must fail, and the run after it differs by
    // --force alone.
    result = Corvane({"bundle", "-o", Path("b.zip")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    EXPECT_EQ(Corvane({"bundle", "-o", Path("b.zip"), "--force"}).exitCode, 0);
    EXPECT_TRUE(LogHas({"Support bundle: " + Path("b.zip"), "Exit status: 0"}));
}

// ports with no bridge present: its error goes to the log, as every command's does.
TEST_F(DeviceCommandsTest, PortsLogsItsError) {
    const ProgramResult result = Corvane({"ports"});
    // The result depends on the machine. With a bridge plugged in the command succeeds and there
    // is no error to look for.
    if (result.exitCode == 0) GTEST_SKIP() << "an FTDI bridge is plugged in";
    ASSERT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    // The log keeps the "error: " prefix but not the newline, so only the last character is
    // dropped.
    const std::string text = result.err.substr(0, result.err.size() - 1);  // without the \n
    EXPECT_TRUE(LogHas(
        {std::string("Command line: ") + CORVANE_CLI_PATH + " ports", text, "Exit status: 1"}));
}

// A file that cannot be opened gives an empty string, so a missing example shows up as a failed
// comparison.
std::string GoldenJson(const std::string& name) {
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/json/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// --json: one document on standard output, the lines only in the log.
TEST_F(DeviceCommandsTest, JsonOfTheInformationCommandsMatchesTheGoldenExamples) {
    for (const std::string command : {"firmware", "status", "serials"}) {
        SCOPED_TRACE(command);
        const ProgramResult result = Corvane({command, "--simulator", "--json"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // The whole document is compared, so a change to a key, a value or the layout needs a new
        // golden file.
        EXPECT_EQ(result.out, GoldenJson(command + "-simulator.json"));
        EXPECT_EQ(result.err, "");
    }
    EXPECT_TRUE(LogHas({"Zone Controller Firmware version: 02.07"}));
}

// --frames on any device command: each frame on standard error as the traffic monitor shows
// it; device options may come before the command too.
TEST_F(DeviceCommandsTest, FramesOfAnyCommandAndOptionsBeforeTheCommand) {
    ProgramResult result = Corvane({"send", Path("a.cvc"), "--simulator", "--frames"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The time in front of " ms" changes from run to run, so the search starts behind it.
    EXPECT_NE(result.err.find(" ms  sent      MSG_TYPE_CMD CMD_CODE_CFG, "), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(" ms  received  MSG_TYPE_CMD CMD_CODE_CFG ZC_OK, 5 bytes"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("info: Zone Controller was successfully programmed.\n"),
              std::string::npos);

    result = Corvane({"--simulator", "-p", "/dev/null", "firmware"});
    EXPECT_EQ(result.exitCode, 2);  // moved behind the command, where they exclude each other
    result = Corvane({"--simulator", "--wait", "3", "firmware", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The same golden file as for the command typed in the usual order: moving the options must
    // not change the output.
    EXPECT_EQ(result.out, GoldenJson("firmware-simulator.json"));
    // The log keeps the command line as it was typed.
    EXPECT_TRUE(LogHas({"Command line: " + std::string(CORVANE_CLI_PATH) +
                        " --simulator --wait 3 firmware --json"}));
}

// Runs corvane with standard error on a terminal (a pseudo-terminal's slave) and returns
// what the terminal showed, once the program has ended.
std::string StderrOnTerminal(const std::vector<std::string>& args, const std::string& stateHome) {
    // RunProgram collects standard error itself, so the program does not see a terminal there.
    // This gives it a real one and reads the other end.
    PtyPair pty;
    if (!pty.Ok()) return "<no pseudo-terminal>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened in the child, and with O_NOCTTY so that the terminal does not become the child's
        // controlling terminal.
        const int slave = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        // Standard input and output go here: no question can be answered from the input, and
        // normal output stays out of the text that is returned.
        const int devnull = ::open("/dev/null", O_RDWR);
        // A forked child must leave with _exit: a plain exit would run the exit handlers copied
        // from the test program and flush its buffers a second time.
        if (slave < 0 || devnull < 0) ::_exit(126);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        // The casts are there because execv takes pointers to non-const characters; it does not
        // change the strings. The list must end with a null pointer, added after the arguments.
        std::vector<char*> argv{const_cast<char*>(CORVANE_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(CORVANE_CLI_PATH, argv.data());
        ::_exit(127);
    }
    std::string shown;
    // Far above the one second the callers let the program wait, so it is reached only when the
    // program hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    for (;;) {
        pollfd fd{pty.Master(), POLLIN, 0};
        // When the far end is closed, poll can return at once with POLLHUP and no data. Asking for
        // POLLIN sends that case on to waitpid instead of into a read that fails.
        if (::poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN) != 0) {
            char buffer[256];
            const ssize_t got = ::read(pty.Master(), buffer, sizeof buffer);
            if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
            // Goes straight back to poll while there is data, so the terminal's buffer is emptied
            // before the child is looked at and the child does not stall on a full one.
            continue;
        }
        // WNOHANG lets the loop go on while the child runs. Once it has ended, this call also
        // collects it, so no zombie is left.
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child was killed and collected before this; the added word shows in the test's
            // message that it did not end by itself.
            return shown + "<killed>";
        }
    }
    return shown;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Continues behind each find, so matches do not overlap: "aa" is found twice in "aaaa". The
    // text searched for must not be empty, because the position would then never move.
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

// The note that the controller is awaited: once on a terminal, never into a pipe or a file.
TEST_F(DeviceCommandsTest, WaitingNoteOnlyOnATerminal) {
    // Nothing creates this path in the test's folder, so the program waits the full second and
    // then fails.
    const std::string port = Path("no-such-tty");
    const std::string note = "waiting for the Zone Controller on " + port + "...";
    const struct {
        std::vector<std::string> args;
    } rows[] = {
        {{"firmware", "-p", port, "--wait", "1"}},
        {{"-p", port, "--wait", "1", "status"}},
        {{"get", "-o", Path("out.cvc"), "--port", port, "--wait", "1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        const std::string terminal = StderrOnTerminal(row.args, Path("state"));
        // Exactly one: the note must not be repeated while the program goes on waiting.
        EXPECT_EQ(Occurrences(terminal, note), 1u) << terminal;
        EXPECT_NE(terminal.find("error: "), std::string::npos) << terminal;
        // The same arguments again with standard error going to RunProgram, so the kind of output
        // is the only difference between the two runs.
        const ProgramResult piped = Corvane(row.args);
        EXPECT_EQ(piped.exitCode, 1);
        EXPECT_EQ(piped.err.find("waiting for"), std::string::npos) << piped.err;
        EXPECT_NE(piped.err.find("error: "), std::string::npos) << piped.err;
    }
}

// --frames on get and on the information commands: the request and its reply on standard
// error in the traffic monitor's lines, nothing of them on standard output.
TEST_F(DeviceCommandsTest, FramesOfGetAndQueriesGoToStandardError) {
    const struct {
        std::vector<std::string> args;
        std::string sent, received;
    } rows[] = {
        {{"get", "-o", Path("out.cvc"), "--simulator", "--frames"},
         " ms  sent      MSG_TYPE_QRY QRY_CODE_CFG, 5 bytes",
         " ms  received  MSG_TYPE_QRY QRY_CODE_CFG ZC_NOT_PROGRAMMED, "},
        {{"--frames", "--simulator", "serials"},
         " ms  sent      MSG_TYPE_QRY QRY_DEV_SNUM, 4 bytes",
         " ms  received  MSG_TYPE_QRY QRY_DEV_SNUM ZC_OK, "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        // The exit status is left out on purpose of the comparison: the rows differ there, since a
        // fresh simulator was never programmed and get fails while serials succeeds.
        const ProgramResult result = Corvane(row.args);
        const std::size_t sent = result.err.find(row.sent);
        const std::size_t received = result.err.find(row.received);
        // Both must be found before they are compared. The value for "not found" is the largest
        // there is, so a missing reply would otherwise count as coming after the request.
        ASSERT_NE(sent, std::string::npos) << result.err;
        ASSERT_NE(received, std::string::npos) << result.err;
        EXPECT_LT(sent, received);
        // Frame lines carry " ms  " behind their time, which makes it a mark for any that strayed
        // to standard output.
        EXPECT_EQ(result.out.find(" ms  "), std::string::npos) << result.out;
    }
}

// Help names each placeholder once.
TEST_F(DeviceCommandsTest, HelpHasNoDoubledPlaceholders) {
    for (const std::string command : {"send", "get", "firmware", "trace", "monitor", "raw"}) {
        const ProgramResult result = Corvane({command, "--help"});
        EXPECT_EQ(result.exitCode, 0);
        // These are the forms a help line takes when an option's own placeholder and the one its
        // check adds are both printed.
        for (const char* doubled : {"SECONDS:SECONDS", "FILE:FILE", "FILE.cvc:FILE", ":TRACE"})
            EXPECT_EQ(result.out.find(doubled), std::string::npos) << command << ": " << result.out;
        EXPECT_NE(result.out.find("-p,--port PATH"), std::string::npos) << command;
    }
    const ProgramResult sim = RunProgram(CORVANE_ZCSIM_PATH, {"--help"});
    EXPECT_EQ(sim.out.find("STATUS:STATUS"), std::string::npos) << sim.out;
    const ProgramResult version = RunProgram(CORVANE_ZCSIM_PATH, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "corvane-zcsim 1.0.0.0\n");
}

// The program's own help lists the device options that may come before the command, and they
// work there.
TEST_F(DeviceCommandsTest, ProgramHelpListsTheOptionsBeforeTheCommand) {
    const ProgramResult help = Corvane({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The two leading spaces and the trailing one match an entry of the option list, not a mention
    // of the option within a sentence.
    for (const char* option : {"  -p,--port PATH ", "  --simulator ", "  --wait SECONDS "})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    EXPECT_NE(help.out.find("man corvane"), std::string::npos) << help.out;
    const ProgramResult before = Corvane({"--simulator", "--wait", "3", "firmware"});
    EXPECT_EQ(before.exitCode, 0) << before.err;
}

TEST_F(DeviceCommandsTest, MonitorEndsCleanlyWhenInterrupted) {
    // The monitor runs until it is stopped, so it is started as a child that can be ended from
    // here; RunProgram would wait for it.
    ChildProcess monitor;
    ASSERT_TRUE(monitor.Start(CORVANE_CLI_PATH, {"monitor", "--simulator"},
                              {"XDG_STATE_HOME=" + Path("state")}));
    ::usleep(500'000);  // let it connect; an early signal ends it just the same
    // For the monitor an interruption is the normal end, so the status is 0 and not the 130 or 143
    // of a command that was cut off while waiting.
    EXPECT_EQ(monitor.Terminate(), 0);
}

// corvane-zcsim beside the test, keeping what it accepts in a file between runs. The commands
// reach it by its link in the test's folder, never by the terminal's number: once the
// simulator ends, the system may give that number to another test's terminal.
class DeviceCommandsOverPty : public DeviceCommandsTest {
  protected:
    void StartSim(std::vector<std::string> args = {}) {
        // The configuration file and the link have the same paths at each start, so a simulator
        // started again with a fault still holds what an earlier one accepted.
        args.insert(args.end(), {"--config-file", Path("controller.zcsim"), "--link", Path("zc")});
        ASSERT_TRUE(sim.Start(CORVANE_ZCSIM_PATH, args));
        // The simulator's first line shows that its terminal is ready, so no command is started
        // too early. The path in it is not used; the port is the link. A failure here leaves only
        // StartSim, not the calling test.
        const auto path = sim.ReadOutLine(5s);
        ASSERT_TRUE(path.has_value());
        port = Path("zc");
    }
    // Must come before another StartSim, because the fixture has one child to hold. It also checks
    // that the simulator ended without an error.
    void StopSim() { EXPECT_EQ(sim.Terminate(), 0); }
    ProgramResult OnPort(std::vector<std::string> args) {
        // Three seconds are plenty for a simulator that answers; tests that expect silence pass a
        // shorter wait of their own to Corvane.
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
    // Built again instead of read from a.cvc, so a mistake made while writing that file cannot
    // hide in both sides.
    const CSetup sent = EscapeHeavySetup();
    const CSetup got = Read("b.cvc");
    EXPECT_EQ(got.zoneComponents, sent.zoneComponents);
    EXPECT_EQ(got.backgroundMusic, sent.backgroundMusic);
    EXPECT_EQ(got.settings[kSettingAudioClass], 1);
    EXPECT_EQ(got.settings[kSettingSplitters], 17);

    // An existing OUT is kept without --force.
    result = OnPort({"get", "-o", Path("b.cvc"), "--base", Path("a.cvc")});
    // The output file is left from the get above; --base does not count as leave to replace it.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("use --force"), std::string::npos);

    result = OnPort({"firmware"});
    EXPECT_EQ(result.exitCode, 0);
    // The trace is named here by its display text, and the output shows the code name it was
    // matched to.
    result = OnPort({"trace", "App Level 2", "off"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DBG_CODE_LVL2"), std::string::npos);
    StopSim();
}

// Each fault of the controller: the exit status, both outputs and what the log keeps.
TEST_F(DeviceCommandsOverPty, FaultsGiveExitStatusOutputAndLog) {
    StartSim();
    // Stored in the simulator's file, so the rows below start from a programmed controller.
    // Without it the get rows would be told that it was never programmed, and the refused send
    // would have nothing to back up.
    ASSERT_EQ(OnPort({"send", Path("a.cvc")}).exitCode, 0);  // the controller holds a setup
    StopSim();
    const std::string notWritten =
        "the configuration was not applied; " + Path("b.cvc") + " was not written";
    const std::string refusedGet = "The configuration from the Zone Controller was not applied:";
    const std::string badGroupWhy = "Expected logical zone ID, received: 90";
    const std::string noZone91 = "Logical zone 91 was not received.";
    const std::string cutShortWhy =
        "The reply was cut short: logical zones 98, 99 were not received.";
    const std::string lineStart = "Get Configuration Result: Error. ";
    const std::string badGroup = lineStart + badGroupWhy;
    const std::string cutShort = lineStart + cutShortWhy;
    const std::string refused =
        "Detected an Audio Class of wiring mismatch. Unable to program the Zone Controller.";
    const std::string doubt =
        "Error. Detected a number of splitters mismatch with the Zone Controller "
        "configuration.\nDisplay Zone Controller configuration anyway?";
    const std::string traceSent =
        "the trace request was sent; the new state (on) is recorded in " + Path("t.cvc");
    // Nor can the installation be known to keep the trace for it.
    const std::string traceNotKept =
        "warning: the trace is not kept in the installation record: the Zone Controller named "
        "no splitters";
    // The rows list their values in this order. The flag comes last with a default, so a row needs
    // to name it only when its output cannot be compared in full.
    struct Row {
        const char* name;
        std::vector<std::string> sim;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
        std::vector<std::string> log;
        // out is only the start (what follows names a backup by the time of the run)
        bool outIsStart = false;
    };
    const Row rows[] = {
        {"refused command",
         {"--refuse-command", "4"},
         {"send", Path("a.cvc")},
         1,
         "Send Configuration: the Zone Controller already holds this configuration.\nWhat the "
         "Zone Controller held was kept as a backup in " +
             (dir / "state" / "RK7 Corvane Programmer" / "backups" / "controller-").string(),
         "error: " + refused + "\n",
         {"OnSendConfig", "error: " + refused, "Exit status: 1"},
         true},
        {"bad group byte",
         {"--bad-group", "90"},
         {"get", "-o", Path("b.cvc")},
         1,
         badGroup + "\n" + lineStart + noZone91 + "\n",
         "error: " + refusedGet + "\n" + badGroupWhy + "\n" + noZone91 + "\nerror: " + notWritten +
             "\n",
         {"OnGetConfig", badGroup, "error: " + refusedGet, badGroupWhy, "error: " + notWritten,
          "Exit status: 1"}},
        {"52-byte reply",
         {"--cut-config-reply", "52"},
         {"get", "-o", Path("b.cvc")},
         1,
         cutShort + "\n",
         "error: " + refusedGet + "\n" + cutShortWhy + "\nerror: " + notWritten + "\n",
         {"OnGetConfig", cutShort, "error: " + refusedGet, cutShortWhy, "error: " + notWritten,
          "Exit status: 1"}},
        {"doubtful reply, nobody to ask",
         {"--refuse-query", "5"},
         {"get", "-o", Path("b.cvc")},
         1,
         "",
         doubt + " [y/N] n (no terminal to ask)\nerror: the configuration was not applied; " +
             Path("b.cvc") + " was not written\n",
         // The box's line break is kept in the log, as the desktop program logs it.
         {"error: question: Error. Detected a number of splitters mismatch with the Zone "
          "Controller configuration.",
          "Display Zone Controller configuration anyway? -> no", "Exit status: 1"}},
        {"refused information",
         {"--refuse-info", "2"},
         {"status"},
         1,
         "Splitter Status Result(s): No splitters were detected.\n",
         "error: the Zone Controller answered with status ZC_NO_DEVICES\n",
         {"Splitter Status Result(s): No splitters were detected.",
          "error: the Zone Controller answered with status ZC_NO_DEVICES", "Exit status: 1"}},
        {"no reply",
         {"--bad-crc", "50"},
         {"firmware"},
         1,
         "",
         "error: no reply from the Zone Controller within the wait\n",
         {"OnSysteminfoFirmware", "error: no reply from the Zone Controller within the wait",
          "Exit status: 1"}},
        {"trace without reply",
         {"--bad-crc", "50"},
         {"trace", "USB", "on", "--file", Path("t.cvc")},
         1,
         "",
         "error: no diagnostic message from the Zone Controller within the wait\ninfo: " +
             traceSent + "\n" + traceNotKept + "\n",
         {"Diagnostic msg DBG_CODE_USB is On.",
          "error: no diagnostic message from the Zone Controller within the wait",
          "info: " + traceSent, traceNotKept, "Exit status: 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so LogHas cannot be satisfied by lines an earlier row left.
        fs::remove_all(dir / "state");
        fs::create_directories(dir / "state");
        // Gives each row the trace flags of a.cvc again, whatever the row before recorded.
        fs::copy_file(Path("a.cvc"), Path("t.cvc"), fs::copy_options::overwrite_existing);
        StartSim(row.sim);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--port", port, "--wait", "1"});
        const ProgramResult result = Corvane(args);
        StopSim();
        EXPECT_EQ(result.exitCode, row.exitCode);
        // The name of the backup goes on with the time of the run, so for that row only the
        // beginning can be known.
        if (row.outIsStart) {
            EXPECT_EQ(result.out.rfind(row.out, 0), 0u) << result.out;
        } else {
            EXPECT_EQ(result.out, row.out);
        }
        EXPECT_EQ(result.err, row.err);
        EXPECT_TRUE(LogHas(row.log));
        // No row may produce this file, and since none does, it needs no removal between rows.
        EXPECT_FALSE(fs::exists(Path("b.cvc")));
    }
    // Each row begins by copying over t.cvc, so this sees what the last one did: the trace row
    // must stay at the end. The flag is recorded although no reply came, because the request had
    // gone out.
    EXPECT_EQ(Read("t.cvc").settings[kSettingTraceFlags], 0x40);  // USB, recorded
}

// Ctrl+C or SIGTERM while a command waits: the run ends as usual, its log written to the end,
// with the status a shell expects.
TEST_F(DeviceCommandsOverPty, InterruptedCommandKeepsItsLogAndSaysHow) {
    // Replies with a bad checksum do not count as replies, so the command keeps waiting until the
    // signal comes.
    StartSim({"--bad-crc", "100"});
    const struct {
        int signal;
        int exitCode;
        const char* name;
    } rows[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir / "state");
        fs::create_directories(dir / "state");
        ChildProcess trace;
        // The wait of 60 seconds is far longer than the test needs, so the end can only come from
        // the signal. The first row switches the trace on and the second off, which makes the file
        // change both times.
        ASSERT_TRUE(trace.Start(CORVANE_CLI_PATH,
                                {"trace", "USB", row.signal == SIGINT ? "on" : "off", "--file",
                                 Path("a.cvc"), "--port", port, "--wait", "60"},
                                {"XDG_STATE_HOME=" + Path("state")}));
        // The file changes once the request went out; the command then waits for the reply.
        const std::uint8_t wanted = row.signal == SIGINT ? 0x40 : 0x00;
        // Looks up to 100 times, 100 ms apart, so about 10 seconds. Running out is not a failure
        // in itself; the checks after the signal then decide.
        for (int i = 0; i < 100; ++i) {
            CSetup setup;
            std::string error;
            // A read can meet the file while it is being replaced, so a failed one just means
            // another try. Asking for i > 0 ensures at least one pause even if the file already
            // holds the wanted value.
            if (ReadSetupFile(Path("a.cvc"), setup, error) &&
                setup.settings[kSettingTraceFlags] == wanted && i > 0)
                break;
            ::usleep(100'000);
        }
        ::usleep(200'000);
        ::kill(trace.Pid(), row.signal);
        std::string out, err;
        // A shell reports 128 plus the signal's number: 128 + 2 = 130 for SIGINT and 128 + 15 =
        // 143 for SIGTERM.
        EXPECT_EQ(trace.Finish(10s, &out, &err), row.exitCode);
        // The whole text is compared, so no message about a missing reply may come with it.
        EXPECT_EQ(err, "error: interrupted by " + std::string(row.name) + "\n");
        EXPECT_TRUE(LogHas(
            {"Diagnostic msg DBG_CODE_USB is " + std::string(row.signal == SIGINT ? "On." : "Off."),
             "error: interrupted by " + std::string(row.name),
             "Exit status: " + std::to_string(row.exitCode)}));
    }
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
    // A new simulator with the same configuration file: it still holds the setup just sent, but
    // now answers the query with a doubtful status.
    StartSim({"--refuse-query", "5"});
    ProgramResult result = OnPort({"get", "-o", Path("b.cvc")});
    EXPECT_EQ(result.exitCode, 1);
    // There is no terminal to ask on, so the default shown in capitals, no, is taken.
    EXPECT_NE(result.err.find("Display Zone Controller configuration anyway? [y/N] n"),
              std::string::npos)
        << result.err;
    // Must be checked before the next run, which does write the file.
    EXPECT_FALSE(fs::exists(Path("b.cvc")));

    result = OnPort({"get", "-o", Path("b.cvc"), "--yes"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The accepted reply must be applied in full, not just allowed through.
    EXPECT_EQ(Read("b.cvc").zoneComponents, EscapeHeavySetup().zoneComponents);
    StopSim();
}

TEST_F(DeviceCommandsOverPty, RefusedInformationQueries) {
    StartSim({"--refuse-info", "2"});
    // One refusal, three ways to report it: serials puts it on standard error as information,
    // status prints it as its result, and firmware prints nothing on standard output.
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

TEST_F(DeviceCommandsOverPty, JsonOfARefusalCarriesItsStatus) {
    StartSim({"--refuse-info", "2"});
    const ProgramResult result = OnPort({"status", "--json"});
    // Stopped before the parsing, because parse throws on text that is not JSON and the simulator
    // would then not be checked for a clean end.
    StopSim();
    EXPECT_EQ(result.exitCode, 1);
    const auto document = nlohmann::json::parse(result.out);
    EXPECT_EQ(document["status"], "ZC_NO_DEVICES");
    // An empty list, not a missing key or null, so a reader can loop over it without a special
    // case.
    EXPECT_EQ(document["splitters"], nlohmann::json::array());
    EXPECT_EQ(document["verdict"]["passes"], false);
    EXPECT_EQ(document["verdict"]["findings"][0]["text"],
              "The Zone Controller detected no splitters");
    // The JSON goes to standard output and the error still to standard error, so the one stays
    // parseable.
    EXPECT_EQ(result.err, "error: the Zone Controller answered with status ZC_NO_DEVICES\n");
}

// The simulator told of an unreachable splitter, an alarm in TROUBLE, a short and mixed
// firmware: --check fails on each, and --json carries the verdict with every finding.
TEST_F(DeviceCommandsOverPty, CheckAndJsonCarryTheVerdict) {
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the simulator is told to read it.
    std::ofstream(Path("units.json")) << R"({"splitters": [
        {"firmware": "1.04", "serial": "20417-KS-311"},
        {"firmware": "1.04", "serial": "20417-KS-312", "reachable": false},
        {"firmware": "1.03", "serial": "20417-KS-313", "alarmIn": 1},
        {"firmware": "1.04", "serial": "20417-KS-314", "zones": [0, 1, 0, 0]}]})";
    StartSim({"--units", Path("units.json")});
    ProgramResult result = OnPort({"status", "--check"});
    EXPECT_EQ(result.exitCode, 1);
    // One line for each unit in trouble, in unit order. The older firmware of unit 3 is not
    // mentioned, as status judges condition and not versions.
    EXPECT_EQ(result.err,
              "error: Splitter Unit 2 does not answer the Zone Controller\n"
              "error: Splitter Unit 3: Alarm Contact In TROUBLE\n"
              "error: Splitter Unit 4: Zone 2 MINOR SHORT\n");
    result = OnPort({"status", "--check", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    const auto status = nlohmann::json::parse(result.out)["verdict"];
    EXPECT_EQ(status["passes"], false);
    EXPECT_EQ(status["faults"], true);
    // Units 3 and 4 report faults, which makes 2 of 4; the silent unit 2 is counted apart.
    EXPECT_EQ(status["summary"],
              "2 of 4 splitters report faults; 1 of 4 splitters does not answer");
    ASSERT_EQ(status["findings"].size(), 3u);
    // The findings follow the unit order, so index 1 is unit 3. Comparing the whole object means
    // that no further key may appear.
    EXPECT_EQ(status["findings"][1],
              nlohmann::json({{"unit", 3},
                              {"severity", "fault"},
                              {"text", "Splitter Unit 3: Alarm Contact In TROUBLE"}}));
    result = OnPort({"firmware", "--check", "--json"});
    EXPECT_EQ(result.exitCode, 1);
    const auto firmware = nlohmann::json::parse(result.out)["verdict"];
    // A difference in firmware is a remark and not a fault, yet --check still ends with status 1.
    EXPECT_EQ(firmware["faults"], false);
    EXPECT_EQ(firmware["findings"][0]["severity"], "remark");
    // Versions are printed with two digits on each side, so "1.04" reads 01.04. Unit 2 is listed
    // with its version although status finds it silent.
    EXPECT_EQ(result.err,
              "error: The splitters' firmware differs: 01.04 on units 1, 2, 4; 01.03 on unit 3\n");
    StopSim();
}

TEST_F(DeviceCommandsOverPty, UnansweredRequestTimesOut) {
    StartSim({"--bad-crc", "5"});
    // Called without OnPort, which would add its own wait of 3 seconds; half a second is enough to
    // see that no valid reply comes.
    const ProgramResult result = Corvane({"firmware", "--port", port, "--wait", "0.5"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no reply"), std::string::npos) << result.err;
    StopSim();
}

}  // namespace
}  // namespace corvane::test
