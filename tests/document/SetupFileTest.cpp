/*
 * Runs the setup file reader and writer against a real file system. The fixture makes a fresh
 * folder before a test and removes it afterwards, and its raw byte helpers place input and inspect
 * output without going through the code being tested. Tests of writing compare the bytes on disk
 * and then list the folder, so a forgotten temporary file shows up as an extra entry. Tests of
 * failed reads start from a sentinel setup, which makes a partly filled result visible. One test
 * lowers a process-wide limit and has to restore it before checking anything.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SetupSamples.h"
#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "support/TempFolder.h"

namespace corvane {
namespace {

using namespace corvane::testing;
namespace fs = std::filesystem;

class SetupFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and the
        // string holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "corvane-setupfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // If mkdtemp fails, ASSERT leaves SetUp before this line. gtest then skips the test body
        // but still runs TearDown, with m_dir empty.
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may have taken away write permission on the folder. Without it remove_all could
        // not delete the entries, so the owner's rights come back first.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    static void WriteRaw(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // istreambuf_iterator hands over raw characters, whitespace included. A file that cannot
        // be opened yields an empty result, which then fails the comparison with the expected
        // bytes.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Entries() const { return test::SortedEntries(m_dir); }

    fs::path m_dir;
};

TEST_F(SetupFileTest, WritesAndReadsTheGoldenFiles) {
    std::string error;
    ASSERT_TRUE(WriteSetupFile(Path("worked.cvc"), WorkedExample(), error)) << error;
    EXPECT_EQ(ReadRaw(Path("worked.cvc")), ReadGolden("worked-example.cvc"));
    CSetup setup;
    // Reads the golden file rather than the one just written, so a mistake shared by writer and
    // reader cannot cancel itself out.
    ASSERT_TRUE(ReadSetupFile(std::string(CORVANE_TEST_DATA) + "/worked-example.cvc", setup, error))
        << error;
    EXPECT_EQ(setup, WorkedExample());
    EXPECT_EQ(Entries(), std::vector<std::string>{"worked.cvc"});  // no temporary left
}

TEST_F(SetupFileTest, ReadErrorsNameTheFileAndLeaveTheSetupAlone) {
    // Of the 280 bytes kept, the one at offset 276 is the length prefix of "Lobby". It claims 5
    // characters, but only offsets 277 to 279 remain, hence "3 bytes left" in the expected
    // message.
    WriteRaw(Path("short.cvc"), Cut(ReadGolden("worked-example.cvc"), 280));
    fs::create_directory(Path("folder.cvc"));
    const std::vector<std::pair<std::string, std::string>> rows = {
        {Path("missing.cvc"),
         Path("missing.cvc") + ": cannot open the file: No such file or directory"},
        {Path("folder.cvc"), Path("folder.cvc") + ": is a folder, not a file"},
        {Path("short.cvc"), Path("short.cvc") +
                                ": the file ends inside the zone names block (name 1 of 24: 5 "
                                "characters claimed, 3 bytes left)"},
    };
    for (const auto& [path, expected] : rows) {
        CSetup setup = SentinelSetup();
        std::string error;
        EXPECT_FALSE(ReadSetupFile(path, setup, error)) << path;
        EXPECT_EQ(error, expected);
        EXPECT_EQ(setup, SentinelSetup());
    }
}

// A FIFO nobody writes would keep an open waiting for ever; a terminal would become the
// program's. Both are refused at once (the alarm ends the test if the read waits).
TEST_F(SetupFileTest, AFifoOrADeviceIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(Path("pipe.cvc").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {Path("pipe.cvc"), Path("pipe.cvc") + ": is a FIFO (named pipe), not a file"},
        {"/dev/null", "/dev/null: is a device, not a file"},
        {"/dev/tty", "/dev/tty: is a device, not a file"},
    };
    ::alarm(10);
    for (const auto& [path, expected] : rows) {
        CSetup setup = SentinelSetup();
        std::string error;
        EXPECT_FALSE(ReadSetupFile(path, setup, error)) << path;
        EXPECT_EQ(error, expected);
        EXPECT_EQ(setup, SentinelSetup());
    }
    ::alarm(0);
}

TEST_F(SetupFileTest, ReadRefusesFilesLargerThanTheLimit) {
    WriteRaw(Path("big.cvc"), Bytes(100, 0));
    Bytes bytes{1};
    std::string error;
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100. The byte already in
    // the buffer must survive the refusal and be replaced, not appended to, by the success, or the
    // final size would be 101.
    EXPECT_FALSE(ReadWholeFile(Path("big.cvc"), bytes, error, 99));
    EXPECT_EQ(error, Path("big.cvc") + ": the file is too large (100 bytes, at most 99)");
    EXPECT_EQ(bytes, Bytes{1});
    EXPECT_TRUE(ReadWholeFile(Path("big.cvc"), bytes, error, 100));
    EXPECT_EQ(bytes.size(), 100u);
}

TEST_F(SetupFileTest, ReplacingKeepsTheModeAndWritesThroughALink) {
    const std::string target = Path("target.cvc");
    WriteRaw(target, Bytes(10, 7));
    // Set explicitly because the umask shapes the mode of a new file. 0640 also differs from the
    // 0600 that mkstemp gives, so a replacement that did not carry the mode over would be noticed.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink(target, Path("link.cvc"));
    std::string error;
    ASSERT_TRUE(WriteSetupFile(Path("link.cvc"), WorkedExample(), error)) << error;
    // Renaming a new file onto the link's own path would replace the link and leave the target
    // with its ten old bytes.
    EXPECT_TRUE(fs::is_symlink(Path("link.cvc")));
    EXPECT_EQ(ReadRaw(target), ReadGolden("worked-example.cvc"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.cvc", "target.cvc"}));
}

// A write that fails part way (the file size limit cuts it, as a full disk would) leaves
// the old file as it was and no temporary file behind.
TEST_F(SetupFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string target = Path("setup.cvc");
    const Bytes old = ReadGolden("new-setup.cvc");
    // The old file has to be on disk before the limit drops, since the limit applies to this
    // helper's writes as well.
    WriteRaw(target, old);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which is the "File too large" in the message.
    auto* savedHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit changes, so an unprivileged process can raise it again. The output is
    // longer than 100 bytes, so the failure comes after writing has begun.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept and checked later, because the limit and the signal handler must be back
    // before gtest writes any output of its own.
    const bool written = WriteSetupFile(target, WorkedExample(), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, target + ": cannot save the file (writing): File too large");
    EXPECT_EQ(ReadRaw(target), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"setup.cvc"});
}

TEST_F(SetupFileTest, WriteErrorsNameTheFile) {
    fs::create_directory(Path("folder.cvc"));
    const std::vector<std::pair<std::string, std::string>> rows = {
        {Path("no/such/folder.cvc"), Path("no/such/folder.cvc") +
                                         ": cannot save the file (creating a temporary file): No "
                                         "such file or directory"},
        {Path("folder.cvc"), Path("folder.cvc") + ": cannot save the file: the name is a folder"},
    };
    for (const auto& [path, expected] : rows) {
        std::string error;
        EXPECT_FALSE(WriteSetupFile(path, WorkedExample(), error));
        EXPECT_EQ(error, expected);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"folder.cvc"});
    // The listing above covers only the outer folder, so a temporary placed inside the target
    // folder is looked for here.
    EXPECT_TRUE(fs::is_empty(Path("folder.cvc")));
}

TEST_F(SetupFileTest, AReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; the size-limit test covers this";
    const std::string target = Path("setup.cvc");
    WriteRaw(target, Bytes{1, 2, 3});
    // 0500 keeps reading and searching, so the checks below still work, but no entry can be
    // created or renamed in the folder.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0500), 0);
    std::string error;
    EXPECT_FALSE(WriteSetupFile(target, WorkedExample(), error));
    EXPECT_EQ(error, target + ": cannot save the file: the folder " + m_dir.string() +
                         " must be writable to save here, since the new file is written beside "
                         "the old one and then takes its place (Permission denied)");
    // The file itself is still writable, so falling back to overwriting it in place would change
    // these three bytes.
    EXPECT_EQ(ReadRaw(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"setup.cvc"});
}

}  // namespace
}  // namespace corvane
