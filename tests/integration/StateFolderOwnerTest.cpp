// The per-user state folder must be the user's own: one that another user made first, or
// that others may write in, is refused, and nothing is written through a link planted in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log/LogFile.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/RecordingMessageBox.h"
#include "support/TempFolder.h"
#include "ui/MessageBox.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The refusal is tested at three levels: the functions that return the folders, the log class with
// a recording message box, and the whole tool run under another user id. Each test first puts
// something unwelcome in place, a folder with the wrong owner or mode or a wrong kind of file
// under the log's name, and then lets the code under test meet it. Afterwards the reason given is
// compared, and the victim file must still hold its first text.
constexpr uid_t kNobody = 65534;
constexpr const char* kProgramFolder = "RK7 Corvane Programmer";
const std::string kVictimText = "the victim's own file\n";

// SetUp makes the victim file but only works out the path of the state folder. Each test creates
// that folder itself, because its owner and mode are what is being tested.
class StateFolderOwnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_state = m_temp.Path() / kProgramFolder;
        m_victim = m_temp.Path() / "victim.txt";
        std::ofstream(m_victim) << kVictimText;
    }
    // What another user would leave: the folder, and the start-up log name pointing at a
    // file the victim may write.
    void PlantFolder(unsigned mode) {
        fs::create_directory(m_state);
        ::chmod(m_state.c_str(), mode);
        // Throws if the name is taken, so a caller that plants more than once has to remove the
        // old folder first.
        fs::create_symlink(m_victim, m_state / "logstartup.txt");
    }
    // Points XDG_STATE_HOME at the temporary folder for the two calls and returns the reason of
    // the refusal, or an empty string when the folder is accepted.
    std::string StateFolderError() {
        const char* old = ::getenv("XDG_STATE_HOME");
        // Copied before setenv runs, since the pointer from getenv may not survive a change of the
        // variable.
        const std::string saved = old != nullptr ? old : "";
        ::setenv("XDG_STATE_HOME", m_temp.Path().c_str(), 1);
        std::string error;
        const std::string folder = StateFolder(&error);
        std::string backupsError;
        BackupsFolder(&backupsError);
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
        // The path is expected even for a refused folder; the error string alone tells the two
        // apart.
        EXPECT_EQ(folder, m_state.string());
        EXPECT_EQ(backupsError, error) << "backups are refused with their folder";
        if (!error.empty()) {
            EXPECT_FALSE(fs::exists(m_state / "backups")) << "nothing is made in a refused folder";
        }
        return error;
    }

    test::CTempFolder m_temp;
    fs::path m_state;
    fs::path m_victim;
};

TEST_F(StateFolderOwnerTest, AFolderOthersControlIsRefusedAndItsLinkIsNotFollowed) {
    struct Row {
        const char* name;
        unsigned mode;
        bool otherOwner;  // chown to nobody: needs root
        const char* reason;
    };
    // Each row breaks one rule. 0755 gives nobody else write access, so there the owner is the
    // reason; 0757 adds write access for others and 0770 for the group, in a folder the user owns.
    const Row rows[] = {
        {"made by another user", 0755, true, "belongs to another user (uid 65534)"},
        {"writable by others", 0757, false, "other users may write in the folder"},
        {"writable by its group", 0770, false, "other users may write in the folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.otherOwner && ::geteuid() != 0) {
            std::printf("[ SKIPPED  ] %s: only root can give a folder to another user\n", row.name);
            continue;
        }
        // remove_all deletes the planted link and not the file it points to, so the victim lives
        // on from row to row.
        fs::remove_all(m_state);
        PlantFolder(row.mode);
        if (row.otherOwner) {
            // This row runs as root, whom permissions do not hold back, so the refusal has to come
            // from a check of the owner.
            ASSERT_EQ(::lchown(m_state.c_str(), kNobody, kNobody), 0);
        }

        const std::string error = StateFolderError();
        EXPECT_NE(error.find("the state folder is refused: " + m_state.string()), std::string::npos)
            << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;

        // The log behaves as for a folder it cannot write: lines stay queued, every due
        // flush retries, one box says why.
        std::time_t now = 1000;
        test::RecordingMessageBox boxes;
        {
            // The log reads the time from now, which the loop moves on by 15 s before each line:
            // 1015, 1030, 1045, 1060. Each line thus makes a flush due without any waiting.
            CLogFile log(m_state.string(), [&now] { return now; });
            log.SetMessageBoxService(&boxes);
            for (int i = 0; i < 4; ++i) {
                now += 15;
                log.LogMsg("line %d", i);
            }
            EXPECT_EQ(log.PendingCount(), 4u);
            log.SetMessageBoxService(nullptr);
        }
        // Four flushes failed but one box was shown. The service was taken off before the log was
        // destroyed, so nothing done at that point is counted.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Calls()[0].text.rfind("LogFile open error: " + m_state.string() + ": ", 0),
                  0u)
            << boxes.Calls()[0].text;
        EXPECT_NE(boxes.Calls()[0].text.find(row.reason), std::string::npos);
        EXPECT_EQ(boxes.Calls()[0].type, MB_OK | MB_ICONHAND);
        EXPECT_EQ(test::ReadTextFile(m_victim), kVictimText);
    }
}

TEST_F(StateFolderOwnerTest, InTheUsersOwnFolderALinkOrAFifoInTheLogsPlaceIsRefused) {
    fs::create_directory(m_state);
    ::chmod(m_state.c_str(), 0700);
    // Shows that the folder itself is accepted, so the refusals below are due to what stands in
    // the log's place.
    EXPECT_EQ(StateFolderError(), "");
    struct Row {
        const char* name;
        void (*plant)(const fs::path& at, const fs::path& victim);
        const char* reason;
    };
    const Row rows[] = {
        {"link", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); },
         "a symbolic link, which is not followed"},
        {"fifo", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); },
         "not a regular file"},  // nobody reads it: refused at once, no wait
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path log = m_state / "logstartup.txt";
        // Clears what the row before planted. The link goes and its target stays, and in the first
        // round a missing name is no error.
        fs::remove(log);
        row.plant(log, m_victim);
        test::RecordingMessageBox boxes;
        {
            CLogFile file(m_state.string());
            file.SetMessageBoxService(&boxes);
            file.LogMsg("%s", "a line");
            // Asks for the write at once, as this log has no clock set by the test.
            file.FlushPending();
            EXPECT_EQ(file.PendingCount(), 1u);
            file.SetMessageBoxService(nullptr);
        }
        ASSERT_EQ(boxes.Count(), 1u);
        // Here the message names the log file, while for a refused folder it names the folder.
        EXPECT_EQ(boxes.Calls()[0].text, "LogFile open error: " + log.string() + ": " + row.reason);
        EXPECT_EQ(test::ReadTextFile(m_victim), kVictimText);
    }
}

// The attack itself, with a real second user: root makes the folder first and points the
// start-up log at a file of nobody's; nobody then runs the command-line tool.
TEST_F(StateFolderOwnerTest, TheToolRunAsNobodyRefusesAFolderRootMadeFirst) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to act as a second user";
    }
    ::chmod(m_temp.Path().c_str(), 0755);  // nobody must reach the folder
    ASSERT_EQ(::chown(m_victim.c_str(), kNobody, kNobody), 0);
    PlantFolder(0755);

    const test::ProgramResult run =
        test::RunProgram("/usr/bin/setpriv",
                         {"--reuid=65534", "--regid=65534", "--clear-groups", CORVANE_CLI_PATH,
                          "firmware", "--simulator"},
                         {"XDG_STATE_HOME=" + m_temp.Path().string(), "HOME=/nonexistent"}, 30s);
    // The command did its work, but a run whose log could not be kept says so and fails.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("Zone Controller Firmware version"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("LogFile open error: " + m_state.string() +
                           ": the folder belongs to another user (uid 0)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("lines could not be written (LogFile open error: "), std::string::npos)
        << run.err;
    EXPECT_EQ(test::ReadTextFile(m_victim), kVictimText) << "nothing was appended through the link";
}

}  // namespace
}  // namespace corvane
