// Saves interrupted at any point: a write that fails after any number of bytes (a file size
// limit in a child process), a full file system (a small tmpfs), and the saving process
// killed at random moments. The file on disk is always the old one or the new one, byte for
// byte, never a mix, and a failed save says which file and why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "document/FileIo.h"
#include "document/Setup.h"
#include "document/SetupFile.h"
#include "document/SetupFileFormat.h"
#include "document/SetupJson.h"
#include "support/ChildProcess.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

CSetup OldSetup() {
    CSetup setup;
    std::string error;
    EXPECT_TRUE(ReadSetupFile(std::string(CORVANE_TEST_DATA) + "/worked-example.cvc", setup, error))
        << error;
    return setup;
}

// Longer than the old file, so a cut-off copy of it could not pass for either.
CSetup NewSetup() {
    CSetup setup = OldSetup();
    for (int z = 0; z < kLogicalZones; ++z) {
        setup.zoneNames[z] = "Zone " + std::to_string(91 + z) + " with a much longer name";
        setup.zoneComponents[z] = {static_cast<std::uint8_t>(z + 1), 0, 0, 0, 0};
    }
    setup.settings[kSettingSplitters] = 9;
    return setup;
}

// Temporary files the writer left in a folder (its own are ".NAME.XXXXXX").
int Leftovers(const fs::path& folder, const std::string& name) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("." + name + ".", 0) == 0) ++n;
    }
    return n;
}

class SafeSave : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("corvane-safesave-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_old = SerializeSetup(OldSetup());
        m_new = SerializeSetup(NewSetup());
        ASSERT_GT(m_new.size(), m_old.size());
    }
    void TearDown() override {
        if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
        fs::remove_all(m_dir);
    }

    void WriteOld(const fs::path& path) {
        std::string error;
        ASSERT_TRUE(WriteSetupFile(path.string(), OldSetup(), error)) << error;
        ASSERT_EQ(ReadAll(path), m_old);
    }

    fs::path m_dir;
    Bytes m_old, m_new;
    bool m_mounted = false;
};

struct ChildResult {
    bool saved = false;
    std::string error;
};

// Saves the new setup in a child whose files may not grow beyond limit bytes.
ChildResult SaveWithSizeLimit(const std::string& path, rlim_t limit) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        std::string error;
        const bool ok = WriteSetupFile(path, NewSetup(), error);
        const std::string message = (ok ? "1" : "0") + error;
        (void)!::write(fds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) message.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildResult result;
    result.saved = !message.empty() && message[0] == '1';
    result.error = message.empty() ? "(child said nothing)" : message.substr(1);
    return result;
}

TEST_F(SafeSave, AWriteFailingAfterAnyNumberOfBytesKeepsTheOldFileAndSaysWhy) {
    const fs::path path = m_dir / "setup.cvc";
    WriteOld(path);
    int failures = 0;
    for (rlim_t limit = 0; limit < m_new.size(); ++limit) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        const ChildResult r = SaveWithSizeLimit(path.string(), limit);
        ASSERT_FALSE(r.saved);
        EXPECT_EQ(r.error.rfind(path.string() + ": cannot save the file", 0), 0u) << r.error;
        ASSERT_EQ(ReadAll(path), m_old);
        ASSERT_EQ(Leftovers(m_dir, "setup.cvc"), 0);
        ++failures;
    }
    const ChildResult r = SaveWithSizeLimit(path.string(), m_new.size());
    EXPECT_TRUE(r.saved) << r.error;
    EXPECT_EQ(ReadAll(path), m_new);
    std::printf(
        "[ figures  ] failing write: %d saves cut after 0..%zu bytes, old file kept every "
        "time; the save with room for %zu bytes went through\n",
        failures, m_new.size() - 1, m_new.size());
}

TEST_F(SafeSave, AFullFileSystemKeepsTheOldFileAndTheToolSaysWhichFile) {
    if (::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << std::strerror(errno)
                     << "); needs root and a system that allows mounts";
    }
    m_mounted = true;
    const fs::path path = m_dir / "setup.cvc";
    WriteOld(path);
    // An export of the new setup to import, written before the disk fills.
    const fs::path json = m_dir / "new.json";
    std::ofstream(json) << SetupToJson(NewSetup());
    {
        // Fill every last block.
        const int fd = ::open((m_dir / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

    std::string error;
    EXPECT_FALSE(WriteSetupFile(path.string(), NewSetup(), error));
    EXPECT_EQ(error.rfind(path.string() + ": cannot save the file", 0), 0u) << error;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), m_old);
    EXPECT_EQ(Leftovers(m_dir, "setup.cvc"), 0);

    const ProgramResult cli =
        RunProgram(CORVANE_CLI_PATH, {"import", json.string(), "-o", path.string(), "--force"},
                   {"XDG_STATE_HOME=" + (m_dir / "state").string()});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_NE(cli.err.find(path.string()), std::string::npos) << cli.err;
    EXPECT_NE(cli.err.find("No space left on device"), std::string::npos) << cli.err;
    EXPECT_EQ(ReadAll(path), m_old);
    EXPECT_EQ(Leftovers(m_dir, "setup.cvc"), 0);

    fs::remove(m_dir / "filler");
    EXPECT_TRUE(WriteSetupFile(path.string(), NewSetup(), error)) << error;
    EXPECT_EQ(ReadAll(path), m_new);
    std::printf(
        "[ figures  ] full 64 KiB tmpfs: save refused (%s), old file kept; saved once "
        "space was freed\n",
        error.c_str());
}

TEST_F(SafeSave, KillingTheSaverAtRandomMomentsLeavesOldOrNewNeverAMix) {
    constexpr int kKills = 200;
    const fs::path path = m_dir / "setup.cvc";
    WriteOld(path);
    std::mt19937 rng(20240611);
    int sawOld = 0, sawNew = 0, leftovers = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Saves the two setups in turn until killed.
            const CSetup setups[2] = {NewSetup(), OldSetup()};
            std::string error;
            for (int n = 0;; ++n) WriteSetupFile(path.string(), setups[n % 2], error);
        }
        ASSERT_GT(pid, 0);
        ::usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const Bytes now = ReadAll(path);
        ASSERT_TRUE(now == m_old || now == m_new)
            << "after kill " << i << ": " << now.size() << " bytes, neither file";
        (now == m_old ? sawOld : sawNew)++;
        // A killed save can leave its temporary behind, never in place of the file.
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path() != path) {
                ++leftovers;
                fs::remove(entry.path());
            }
        }
    }
    EXPECT_GT(sawOld + sawNew, 0);
    std::printf(
        "[ figures  ] killed mid-save %d times: old file %d, new file %d, never a mix; "
        "%d temporaries left by killed saves\n",
        kKills, sawOld, sawNew, leftovers);
}

}  // namespace
}  // namespace corvane::test
