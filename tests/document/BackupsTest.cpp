// Setup backups: names, all-or-nothing files, newest-first listing.

#include <gtest/gtest.h>
#include <unistd.h>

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

// Gives each test a directory of its own, made in SetUp and removed with its contents in TearDown,
// so the listing tests can count on finding only what they put there.
class BackupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated buffer.
        // Afterwards pattern holds the real path, which is why m_dir is set from it.
        std::string pattern = (fs::temp_directory_path() / "corvane-backups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Uses EXPECT because gtest's fatal ASSERT macros only work in functions returning void. After
    // a failed save the test goes on with whatever path then holds.
    std::string Save(const std::string& name, std::time_t when, const CSetup& setup = {}) {
        std::string path, error;
        EXPECT_TRUE(SaveBackup(m_dir.string(), name, setup, when, path, error)) << error;
        return path;
    }

    fs::path m_dir;
};

TEST_F(BackupsTest, SavesTheSetupUnderItsNameAndTheTime) {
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
    // The stamp counts whole seconds, so both saves ask for the same name. The second gets "-2"
    // before the extension, which the label shows as "(2)".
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
    // Saved as 2025, 2026, 2024, so the order of creation cannot produce the expected 2026, 2025,
    // 2024.
    Save("b_site", LocalTime(2025, 6, 1, 12, 0, 0));
    Save("a", LocalTime(2026, 2, 1, 8, 30, 0));
    Save("c", LocalTime(2024, 12, 31, 23, 59, 59));
    // Three entries to leave out: one without a time stamp, one with the wrong extension, and a
    // directory whose name fits. Its 2027 stamp would put that directory first if it were counted.
    std::ofstream(m_dir / "notes.cvc") << "x";
    std::ofstream(m_dir / "x_2026-02-01_08-30-00.txt") << "x";
    fs::create_directory(m_dir / "d_2027-01-01_00-00-00.cvc");

    const auto backups = ListBackups(m_dir.string());
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_EQ(backups[0].setupName, "a");
    EXPECT_EQ(backups[1].setupName, "b_site");  // an underscore in the name is kept
    EXPECT_EQ(backups[2].setupName, "c");
    EXPECT_EQ(backups[1].time, LocalTime(2025, 6, 1, 12, 0, 0));
}

TEST_F(BackupsTest, MissingFolderListsNothingAndCannotBeWritten) {
    EXPECT_TRUE(ListBackups((m_dir / "none").string()).empty());
    std::string path, error;
    EXPECT_FALSE(SaveBackup((m_dir / "none").string(), "site", CSetup{}, 0, path, error));
    EXPECT_NE(error.find("none"), std::string::npos) << error;
}

TEST(BackupSetupNameTest, FromTheDocumentTitle) {
    // The extension is cut off whatever its case, a control character becomes an underscore, and a
    // name with nothing before ".cvc" falls back to "Untitled", as an empty path does.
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        CCvcconfigDoc doc;
        doc.SetPathName(row.path);
        EXPECT_EQ(BackupSetupName(doc), row.name);
    }
}

TEST_F(BackupsTest, HookSavesTheDocumentAsItStandsAndReports) {
    CCvcconfigDoc doc;
    doc.ReplaceSetup(testing::WorkedExample());
    doc.SetPathName("/somewhere/hotel.cvc");
    std::vector<std::pair<bool, std::string>> reports;
    // The callbacks supply the folder, the time and the place to report. They capture by
    // reference, so m_dir and reports must outlive the hook. Only the "hotel" of the document's
    // path is used, so "/somewhere" need not exist.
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
    failing(doc);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1].first);
    EXPECT_NE(reports[1].second.find("gone"), std::string::npos);
}

}  // namespace
}  // namespace corvane
