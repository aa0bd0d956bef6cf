// Setup backups: names, all-or-nothing files, newest-first listing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "SetupSamples.h"
#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupFile.h"
#include "support/LocalTime.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using test::LocalTime;

// Saves setup backups into a temporary folder and checks their file names, their order in the list
// and the texts shown for them. SetUp() creates a folder of its own for each test and TearDown()
// removes it, so no test sees another's files. Save() covers the default backup reason, while
// tests of other reasons call SaveBackup() themselves. Times are passed in rather than read from
// the clock, which makes the names predictable, and most checks go from a saved file through
// ListBackups() to its text.
class BackupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp() overwrites the six X's in place, so it needs this writable string, and m_dir
        // can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "corvane-backups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Save(const std::string& name, std::time_t when, const CSetup& setup = {}) {
        std::string path, error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string. After a failure the test goes on with whatever path
        // holds.
        EXPECT_TRUE(SaveBackup(m_dir.string(), name, setup, when, path, error)) << error;
        return path;
    }

    fs::path m_dir;
};

TEST_F(BackupsTest, SavesTheSetupUnderItsNameAndTheTime) {
    // Built from local fields, so the expected name is the same in every time zone. The single
    // digits 9, 5 and 7 must come out padded, as 09-05-07.
    const std::time_t when = LocalTime(2026, 12, 18, 9, 5, 7);
    const std::string path = Save("site", when, testing::WorkedExample());
    EXPECT_EQ(fs::path(path).filename(), "site_2026-12-18_09-05-07.cvc");
    CSetup read;
    std::string error;
    ASSERT_TRUE(ReadSetupFile(path, read, error)) << error;
    EXPECT_EQ(read, testing::WorkedExample());
}

TEST_F(BackupsTest, TwoBackupsInOneSecondKeepBoth) {
    const std::time_t when = LocalTime(2026, 1, 2, 3, 4, 5);
    const std::string first = Save("site", when);
    // Holds another setup than the first. The time is equal, so the name gets a number: the first
    // has none and the second gets "-2", which also decides their order in the list.
    const std::string second = Save("site", when, testing::WorkedExample());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(second).filename(), "site_2026-01-02_03-04-05-2.cvc");
    const auto backups = ListBackups(m_dir.string());
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].path, second);  // the later one first
    EXPECT_EQ(BackupLabel(backups[0]), "site  2026-01-02 03:04:05 (2)");
    EXPECT_EQ(BackupLabel(backups[1]), "site  2026-01-02 03:04:05");
}

TEST_F(BackupsTest, ListsNewestFirstAndOnlyBackups) {
    // Saved in the order middle, newest, oldest, so a list in order of creation would fail.
    Save("b_site", LocalTime(2025, 6, 1, 12, 0, 0));
    Save("a", LocalTime(2026, 2, 1, 8, 30, 0));
    Save("c", LocalTime(2024, 12, 31, 23, 59, 59));
    // Three entries that must not be listed: a setup file without a time in its name, a backup
    // name with another extension, and a directory whose name fits and whose 2027 date would put
    // it first.
    std::ofstream(m_dir / "notes.cvc") << "x";
    std::ofstream(m_dir / "x_2026-02-01_08-30-00.txt") << "x";
    fs::create_directory(m_dir / "d_2027-01-01_00-00-00.cvc");

    const auto backups = ListBackups(m_dir.string());
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].setupName, "a");
    EXPECT_EQ(backups[1].setupName, "b_site");  // an underscore in the name is kept
    EXPECT_EQ(backups[2].setupName, "c");
    // The files were all written just now, so this time can only come from the name and not from
    // the file's modification time.
    EXPECT_EQ(backups[1].time, LocalTime(2025, 6, 1, 12, 0, 0));
}

// Each backup says why it was kept: a tag in its name that the list reads back (none for a
// backup before Get Configuration, as every backup was named before there were others).
TEST_F(BackupsTest, EachBackupSaysWhyItWasKept) {
    const std::time_t when = LocalTime(2026, 1, 2, 3, 4, 5);
    std::string quit, error;
    ASSERT_TRUE(SaveBackup(m_dir.string(), "site", CSetup{}, when, quit, error,
                           BackupReason::kQuitWithUnsavedChanges))
        << error;
    EXPECT_EQ(fs::path(quit).filename(), "site_2026-01-02_03-04-05.quit.cvc");
    // Numbers are counted for each kind: the quit backup of the same second does not push this one
    // to "-2", while the next quit backup does get it.
    const std::string get = Save("site", when);
    std::string quit2;
    ASSERT_TRUE(SaveBackup(m_dir.string(), "site", CSetup{}, when, quit2, error,
                           BackupReason::kQuitWithUnsavedChanges));
    EXPECT_EQ(fs::path(quit2).filename(), "site_2026-01-02_03-04-05-2.quit.cvc");
    std::ofstream(m_dir / "site_2026-01-02_03-04-05.later.cvc") << "x";  // not a kind known here

    const auto backups = ListBackups(m_dir.string());
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].path, quit2);
    EXPECT_EQ(BackupListText(backups[0]),
              "site  2026-01-02 03:04:05 (2)  kept at a quit with unsaved changes");
    EXPECT_EQ(backups[1].sequence, 1);
    // The two remaining entries share both time and number, so their order is left open and the
    // plain one is found by its path.
    EXPECT_EQ(BackupListText(backups[2].path == get ? backups[2] : backups[1]),
              "site  2026-01-02 03:04:05  kept before Get Configuration replaced it");
}

// At start the program mentions the newest backup kept at a quit for the file it opens,
// when that backup is newer than the file (or the file is gone).
TEST_F(BackupsTest, NewerQuitBackupOfTheFileOpened) {
    const fs::path file = m_dir / "files" / "hotel.cvc";
    fs::create_directory(m_dir / "files");
    std::ofstream(file) << "x";
    const fs::path backups = m_dir / "backups";
    fs::create_directory(backups);
    // create_directory() leaves the mode to the umask; this sets it to owner only, the mode
    // mkdtemp() gives its folders.
    fs::permissions(backups, fs::perms::owner_all, fs::perm_options::replace);
    const std::time_t fileTime = LocalTime(2026, 5, 1, 12, 0, 0);
    // last_write_time() takes file_clock times, hence the conversion. A fixed time lets the
    // backups below be placed seconds before or after the file.
    fs::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(fileTime)));
    const auto keep = [&](const char* name, std::time_t when, BackupReason reason) {
        std::string path, error;
        EXPECT_TRUE(SaveBackup(backups.string(), name, CSetup{}, when, path, error, reason))
            << error;
        return path;
    };
    EXPECT_FALSE(NewerQuitBackup(backups.string(), file.string()));  // none at all
    // Each of these four misses by one condition: a minute too old, kept for another reason, kept
    // for another setup, and the very second of the file, which does not count as newer.
    keep("hotel", fileTime - 60, BackupReason::kQuitWithUnsavedChanges);
    keep("hotel", fileTime + 60, BackupReason::kBeforeGetConfiguration);
    keep("motel", fileTime + 60, BackupReason::kQuitWithUnsavedChanges);
    keep("hotel", fileTime, BackupReason::kQuitWithUnsavedChanges);  // the second of the save
    EXPECT_FALSE(NewerQuitBackup(backups.string(), file.string()));
    // Saved before the one at +2 seconds, so the result must be chosen by time and not by which
    // was written last.
    const std::string newer = keep("hotel", fileTime + 5, BackupReason::kQuitWithUnsavedChanges);
    keep("hotel", fileTime + 2, BackupReason::kQuitWithUnsavedChanges);
    const auto found = NewerQuitBackup(backups.string(), file.string());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, newer);  // the newest one, once
    EXPECT_EQ(BackupTimeText(*found), "2026-05-01 12:00:05");
    // Without the file there is no time to compare with, and the newest quit backup must still be
    // found.
    fs::remove(file);
    ASSERT_TRUE(NewerQuitBackup(backups.string(), file.string()));
    EXPECT_EQ(NewerQuitBackup(backups.string(), file.string())->path, newer);
}

TEST_F(BackupsTest, MissingFolderListsNothingAndCannotBeWritten) {
    // A missing folder is an empty list and no error; only saving fails, with a text that names
    // the folder.
    EXPECT_TRUE(ListBackups((m_dir / "none").string()).empty());
    std::string path, error;
    EXPECT_FALSE(SaveBackup((m_dir / "none").string(), "site", CSetup{}, 0, path, error));
    EXPECT_NE(error.find("none"), std::string::npos) << error;
}

TEST(BackupSetupNameTest, FromTheDocumentTitle) {
    const struct {
        const char* path;
        const char* name;
    } rows[] = {
        {"", "Untitled"},
        {"/home/u/setup.cvc", "setup"},
        {"/home/u/Hotel North.CVC", "Hotel North"},
        {"/home/u/plain", "plain"},
        {"/home/u/.cvc", "Untitled"},
        {"/home/u/tab\there.cvc", "tab_here"},
    };
    // The extension goes whatever its case, and a name with nothing left becomes "Untitled". In
    // the last row "\t" is a tab character followed by "here", so the control character turns into
    // an underscore: "tab_here".
    for (const auto& row : rows) {
        // Adds the path to any failure message, since all rows share one check.
        SCOPED_TRACE(row.path);
        CCvcconfigDoc doc;
        doc.SetPathName(row.path);
        EXPECT_EQ(BackupSetupName(doc), row.name);
    }
}

TEST_F(BackupsTest, HookSavesTheDocumentAsItStandsAndReports) {
    CCvcconfigDoc doc;
    doc.ReplaceSetup(testing::WorkedExample());
    // This folder need not exist: only the name "hotel" is used, and the backup goes to the folder
    // the hook is given.
    doc.SetPathName("/somewhere/hotel.cvc");
    std::vector<std::pair<bool, std::string>> reports;
    // Folder and time come in as functions, which lets the test fix both. The report carries the
    // full path of the backup on success and the error text on failure.
    const auto hook = MakeBackupHook(
        [&] { return m_dir.string(); }, [] { return LocalTime(2026, 3, 4, 5, 6, 7); },
        [&](bool saved, const std::string& text) { reports.emplace_back(saved, text); });
    hook(doc);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].first);
    EXPECT_EQ(reports[0].second, (m_dir / "hotel_2026-03-04_05-06-07.cvc").string());

    const auto failing = MakeBackupHook(
        [&] { return (m_dir / "gone").string(); }, [] { return std::time_t{0}; },
        [&](bool saved, const std::string& text) { reports.emplace_back(saved, text); });
    // A failed save comes back as a report and must not throw. It is appended to the same list,
    // hence index 1.
    failing(doc);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1].first);
    EXPECT_NE(reports[1].second.find("gone"), std::string::npos);
}

}  // namespace
}  // namespace corvane
