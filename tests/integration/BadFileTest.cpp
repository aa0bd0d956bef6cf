// Bad setup files: every prefix of a valid file, and files that claim billions of entries or
// a string billions of characters long. Each is refused at once, without a large allocation,
// by the reader and by corvane show, with the file's name and what is wrong.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "document/Setup.h"
#include "document/SetupFile.h"
#include "document/SetupFileFormat.h"
#include "support/ChildProcess.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory needs an unlimited address space
#else
constexpr bool kSanitized = false;
#endif

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A setup that differs from a new one, to see that a refused read leaves it alone.
CSetup Sentinel() {
    CSetup setup;
    setup.settings[kSettingSplitters] = 7;
    setup.zoneNames[0] = "Sentinel";
    return setup;
}

class BadFile : public testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("corvane-badfile-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_valid = ReadAll(fs::path(CORVANE_TEST_DATA) / "worked-example.cvc");
        ASSERT_EQ(m_valid.size(), 466u);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The reader refuses the file, names it, and leaves the setup alone.
    void ExpectRefusedByReader(const fs::path& path) {
        CSetup setup = Sentinel();
        SetupFileLayout layout;
        layout.trailing = {1, 2, 3};
        const SetupFileLayout layoutBefore = layout;
        std::string error;
        EXPECT_FALSE(ReadSetupFile(path.string(), setup, error, &layout));
        EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), path.string().size() + 2) << "no reason given";
        EXPECT_TRUE(setup == Sentinel());
        EXPECT_TRUE(layout == layoutBefore);
    }

    // corvane show refuses it with status 1, prints nothing on standard output, and names
    // the file and the problem on standard error.
    std::string ExpectRefusedByTool(const fs::path& path) {
        const ProgramResult r = RunProgram(CORVANE_CLI_PATH, {"show", path.string()},
                                           {"XDG_STATE_HOME=" + (m_dir / "state").string()}, 30s);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(path.string() + ": "), std::string::npos) << r.err;
        return r.err;
    }

    fs::path m_dir;
    Bytes m_valid;
};

TEST_F(BadFile, EveryPrefixOfAValidFileIsRefused) {
    const fs::path path = m_dir / "prefix.cvc";
    std::string lastError;
    // The tool starts slowly under a sanitizer: there it takes every seventh prefix and those
    // at each block boundary; the reader always takes every one.
    const std::size_t step = kSanitized ? 7 : 1;
    const std::set<std::size_t> boundaries = {0,   1,   2,   3,   273, 274, 275, 276, 277, 304,
                                              305, 306, 307, 402, 403, 404, 405, 464, 465};
    int byTool = 0;
    for (std::size_t n = 0; n < m_valid.size(); ++n) {
        SCOPED_TRACE("first " + std::to_string(n) + " bytes");
        WriteAll(path, Bytes(m_valid.begin(), m_valid.begin() + static_cast<std::ptrdiff_t>(n)));
        ExpectRefusedByReader(path);
        if (n % step == 0 || boundaries.count(n) != 0) {
            lastError = ExpectRefusedByTool(path);
            ++byTool;
        }
        if (HasFailure()) return;
    }
    // The whole file is fine.
    WriteAll(path, m_valid);
    CSetup setup;
    std::string error;
    EXPECT_TRUE(ReadSetupFile(path.string(), setup, error)) << error;
    std::printf(
        "[ figures  ] %zu prefixes of a %zu-byte file refused by the reader, %d of them "
        "also by corvane show; the last said: %s",
        m_valid.size(), m_valid.size(), byTool, lastError.c_str());
}

struct HugeClaim {
    const char* name;
    std::size_t at;       // where the patch goes
    std::size_t replace;  // bytes of the valid file it replaces
    Bytes patch;
};

// Offsets in the worked example: background-music count at 0, zone-name count at 274, the
// first name (05 "Lobby") at 276, settings count at 305, first component count at 403.
const HugeClaim kClaims[] = {
    {"4294967295 background-music flags", 0, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"2147483648 zone names", 274, 2, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}},
    {"a name of 4294967295 characters", 276, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"a 16-bit name of 2147483647 units",
     276,
     1,
     {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    {"4294967295 settings", 305, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"65534 components", 403, 2, {0xFE, 0xFF}},
};

Bytes Patched(const Bytes& valid, const HugeClaim& claim) {
    Bytes bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(claim.at));
    bytes.insert(bytes.end(), claim.patch.begin(), claim.patch.end());
    bytes.insert(bytes.end(), valid.begin() + static_cast<std::ptrdiff_t>(claim.at + claim.replace),
                 valid.end());
    return bytes;
}

// Parses the bytes in a child whose address space may grow by at most 64 MiB; 0 when the
// parse was refused there, 1 when it was accepted, other values when the child died.
int ParseWithinSmallMemory(const Bytes& bytes) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ifstream statm("/proc/self/statm");
        long pages = 0;
        statm >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64u << 20);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_AS, &rl);
        CSetup setup;
        std::string error;
        ::_exit(ParseSetup(bytes, "huge.cvc", setup, error) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status)
                             : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(BadFile, FilesClaimingBillionsOfEntriesAreRefusedAtOnceInSmallMemory) {
    for (const HugeClaim& claim : kClaims) {
        SCOPED_TRACE(claim.name);
        const Bytes bytes = Patched(m_valid, claim);
        ASSERT_EQ(bytes[claim.at], claim.patch[0]);
        const fs::path path = m_dir / "huge.cvc";
        WriteAll(path, bytes);

        const auto start = std::chrono::steady_clock::now();
        ExpectRefusedByReader(path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "not refused at once";
        const std::string said = ExpectRefusedByTool(path);
        std::printf("[ figures  ] %s: refused: %s", claim.name, said.c_str());
        if (!kSanitized) {
            EXPECT_EQ(ParseWithinSmallMemory(bytes), 0);
        }
    }
    if (kSanitized) {
        std::printf(
            "[ note     ] address-space limit not applied under a sanitizer; the "
            "fuzz_cvc_reader run's -malloc_limit_mb=64 covers large allocations\n");
    }
}

}  // namespace
}  // namespace corvane::test
