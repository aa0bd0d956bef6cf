// The backup hook with the configuration query's handler: a backup exactly when the reply
// is about to replace the setup.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ReplyFixture.h"
#include "document/Backups.h"
#include "document/SetupFile.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// Layout used by the tests below: status at byte 4, audio class at 5, splitter count at 6, then
// nine six-byte groups from byte 7. Group z carries id 91 + z and the value z + 1 five times, so
// zone 93 gets 3, 3, 3, 3, 3. The final 4 is one background-music number, making 62 bytes in all.
Bytes ConfigReply(std::uint8_t status, std::uint8_t c, std::uint8_t n) {
    Bytes p = {0, 0xFD, 6, 2, status, c, n};
    for (int z = 0; z < 9; ++z) {
        p.push_back(static_cast<std::uint8_t>(91 + z));
        for (int comp = 0; comp < 5; ++comp) p.push_back(static_cast<std::uint8_t>(z + 1));
    }
    p.push_back(4);
    return p;
}

class BackupBeforeApplyTest : public ReplyFixture {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corvane-backup-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a mutable string and
        // afterwards holds the real directory name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The file name without its extension is what the first test expects back as the backup's
        // setupName.
        doc.SetPathName("/sites/hotel.cvc");
        // These values differ from those in the replies, for instance 3 splitters against 2, so an
        // applied reply can be told from an ignored one.
        doc.SetAudioClass(0);
        doc.SetSplitterCount(3);
        doc.SetZoneComponent(2, 1, 44);
        doc.SetBackgroundMusic(60, 1);
        m_before = doc.Setup();
        // The directory is read through this when the hook runs, the clock is fixed, and a failed
        // save fails the test with its text.
        app.SetBeforeApplyConfig(MakeBackupHook(
            [this] { return m_dir.string(); }, [] { return std::time_t{1000}; },
            [](bool saved, const std::string& text) { EXPECT_TRUE(saved) << text; }));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    CSetup m_before;
};

TEST_F(BackupBeforeApplyTest, BackupHoldsTheSetupAsItStoodBeforeTheReplyApplied) {
    Deliver(ConfigReply(0, 1, 2));
    // Without this check the final comparison would also pass for a reply that changed nothing.
    ASSERT_NE(doc.Setup(), m_before);  // the reply was applied
    const auto backups = ListBackups(m_dir.string());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].setupName, "hotel");
    CSetup saved;
    std::string error;
    ASSERT_TRUE(ReadSetupFile(backups[0].path, saved, error)) << error;
    EXPECT_EQ(saved, m_before);
}

TEST_F(BackupBeforeApplyTest, BackupOnlyWhenTheSetupIsReplaced) {
    const struct {
        const char* what;
        Bytes reply;
        int answer;  // to the prompt, when there is one
        std::size_t backups;
    } rows[] = {
        {"not programmed, Yes", ConfigReply(12, 1, 2), IDYES, 1},
        {"not programmed, No", ConfigReply(12, 1, 2), IDNO, 0},
        {"class mismatch, Yes", ConfigReply(4, 0, 2), IDYES, 1},
        {"class mismatch, No", ConfigReply(4, 0, 2), IDNO, 0},
        {"invalid class", ConfigReply(0, 2, 2), IDYES, 0},
        {"splitters out of range", ConfigReply(0, 1, 18), IDYES, 0},
        {"other status", ConfigReply(3, 1, 2), IDYES, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Emptying the directory and restoring the setup make each row's backup count its own.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        doc.ReplaceSetup(m_before);
        boxes.QueueAnswer(row.answer);
        Deliver(row.reply);
        EXPECT_EQ(ListBackups(m_dir.string()).size(), row.backups);
        // Ties both outcomes together: the setup stays equal to m_before exactly in the rows that
        // expect no backup.
        EXPECT_EQ(doc.Setup() == m_before, row.backups == 0);
        boxes.Clear();
    }
}

TEST_F(BackupBeforeApplyTest, NoHookNoBackup) {
    // An empty function replaces the fixture's hook; the same reply produces one backup in the
    // first test.
    app.SetBeforeApplyConfig({});
    Deliver(ConfigReply(0, 1, 2));
    EXPECT_TRUE(ListBackups(m_dir.string()).empty());
}

}  // namespace
}  // namespace corvane::test
