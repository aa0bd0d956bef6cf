// Reading stays bounded whatever the file: a FIFO given as a setup fails at once, show of a
// name of a mebibyte of control characters prints a short line and says it cut it (export
// keeps it whole, and import brings it back byte for byte), and import of JSON nested
// millions deep is refused at the nesting limit. The bounds hold in a child whose address
// space may grow by only 16 MiB.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cli/SetupText.h"
#include "document/Setup.h"
#include "document/SetupFileFormat.h"
#include "document/SetupJson.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory needs an unlimited address space
#else
constexpr bool kSanitized = false;
#endif

constexpr std::size_t kLongName = 1u << 20;

// Runs work in a child whose address space may grow by at most 16 MiB beyond what it has at
// the fork: 0 or 1 as work returned, 100 + signal when it died (out of memory: an abort).
int RunInSmallMemory(const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ifstream statm("/proc/self/statm");
        long pages = 0;
        statm >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (16u << 20);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_AS, &rl);
        ::_exit(work() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status)
                             : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class BoundedRead : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_dir.Path().empty()); }
    ProgramResult Tool(const std::vector<std::string>& args) {
        return RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + (m_dir / "state").string()},
                          20s);
    }
    CTempFolder m_dir;
};

TEST_F(BoundedRead, AFifoGivenAsASetupFailsAtOnce) {
    const fs::path fifo = m_dir / "pipe.cvc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show", fifo.string()}, {"import", fifo.string(), "-o", "x.cvc"}}) {
        SCOPED_TRACE(args[0]);
        const ProgramResult result = Tool(args);  // a read that waited would time out
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "error: " + fifo.string() + ": is a FIFO (named pipe), not a file\n");
    }
}

TEST_F(BoundedRead, ShowCutsAHugeNameAndExportKeepsItWhole) {
    CSetup setup;
    setup.settings[kSettingSplitters] = 2;                // a setup import admits
    setup.zoneNames[4] = std::string(kLongName, '\x01');  // the worst case: four columns each
    setup.zoneNames[4][0] = 'A';
    const fs::path file = m_dir / "long.cvc";
    const std::vector<std::uint8_t> bytes = SerializeSetup(setup);
    WriteBytes(file, bytes);

    const ProgramResult shown = Tool({"show", file.string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_LT(shown.out.size(), 4096u);
    const std::string cut = "  95    A" + std::string() + [] {
        std::string escaped;
        for (int i = 1; i < 64; ++i) escaped += "\\x01";
        return escaped;
    }() + "... (cut: 1048576 characters in all; corvane export shows it whole)";
    EXPECT_NE(shown.out.find(cut), std::string::npos) << shown.out.substr(0, 600);
    EXPECT_NE(shown.out.find("  91    "), std::string::npos);

    if (!kSanitized) {
        EXPECT_EQ(RunInSmallMemory([&] { return cli::SetupToText(setup).size() < 4096; }), 1);
    }

    const fs::path json = m_dir / "long.json";
    const fs::path back = m_dir / "back.cvc";
    ASSERT_EQ(Tool({"export", file.string(), "-o", json.string()}).exitCode, 0);
    EXPECT_GT(fs::file_size(json), 6 * kLongName);  // each \x01 as \u0001
    const ProgramResult imported = Tool({"import", json.string(), "-o", back.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(ReadTextFile(back), std::string(bytes.begin(), bytes.end()));
    std::printf("[ figures  ] show of a %zu-character name: %zu bytes printed; export %ju bytes\n",
                kLongName, shown.out.size(), static_cast<std::uintmax_t>(fs::file_size(json)));
}

TEST_F(BoundedRead, ImportRefusesJsonNestedDeeperThanTheLimit) {
    const std::string deep(4u << 20, '[');
    const fs::path file = m_dir / "deep.json";
    std::ofstream(file, std::ios::binary) << deep;
    const ProgramResult result = Tool({"import", file.string(), "-o", (m_dir / "x.cvc").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "error: " + file.string() +
                              ": nested more than 64 levels deep; not read any further\n");
    EXPECT_FALSE(fs::exists(m_dir / "x.cvc"));

    // Just within the limit is still read as far as the JSON goes (and then refused for what
    // it holds, not for its depth).
    const std::string atLimit = std::string(64, '[') + std::string(64, ']');
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    EXPECT_FALSE(SetupFromJson(atLimit, setup, layout, error));
    EXPECT_EQ(error, "(top level): must be an object");
    EXPECT_FALSE(SetupFromJson("[" + atLimit + "]", setup, layout, error));
    EXPECT_EQ(error, "nested more than 64 levels deep; not read any further");

    if (!kSanitized) {
        EXPECT_EQ(RunInSmallMemory([&] {
                      CSetup s;
                      SetupFileLayout l;
                      std::string e;
                      return SetupFromJson(deep, s, l, e);
                  }),
                  0);
    }
}

}  // namespace
}  // namespace corvane::test
