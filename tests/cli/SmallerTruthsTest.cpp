// Small promises of corvane, each through the program itself: an empty output name is refused,
// a JSON key given twice is refused by name, an error line quotes at most 200 characters of
// what it refuses, and a NUL among a controller's serial letters cuts neither the line nor
// the log line short.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/WireStream.h"
#include "support/ChildProcess.h"
#include "support/PtyPair.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Binary reading keeps the log's CR LF as it is. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// SetUp exports the worked example to JSON through the program itself, and the refusal test spoils
// copies of that text. If the export fails, ASSERT ends SetUp and the test body is not run.
class SmallerTruths : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time apart; a folder left
        // under a reused number is cleared first.
        dir = fs::temp_directory_path() / ("corvane-truths-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        const ProgramResult exported =
            Corvane({"export", std::string(CORVANE_TEST_DATA) + "/worked-example.cvc", "-o",
                     Path("w.json")});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        json = ReadAll(Path("w.json"));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    ProgramResult Corvane(const std::vector<std::string>& args) {
        // The program's state goes under the test's folder, where the serial number test looks for
        // the log.
        return RunProgram(CORVANE_CLI_PATH, args, {"XDG_STATE_HOME=" + Path("state")});
    }
    void Write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the program is started on it.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // The worked example's JSON with text put in right after its opening brace.
    std::string JsonWith(const std::string& text) const { return "{" + text + json.substr(1); }

    fs::path dir;
    std::string json;
};

TEST_F(SmallerTruths, RefusalsSayWhatAndQuoteLittle) {
    const std::string longName(100'000, 'k');
    // The unfinished token's row has 199 letters instead, because the token's opening quote is the
    // first of the 200 characters.
    const std::string quoted200 = std::string(200, 'k') + "...";
    // Text put in this way must end with a comma, as the rest of the object follows. The export
    // has its own splitters key, which makes this one the double.
    Write("twice.json", JsonWith(R"("splitters": 3, )"));
    Write("long-key.json", JsonWith("\"" + longName + "\": 1, "));
    Write("long-token.json", "{\"audioClass\": \"" + longName);
    std::string longClass = json;
    const std::size_t classAt = longClass.find("\"CLASS_B\"");
    ASSERT_NE(classAt, std::string::npos);
    // 9 is the length of CLASS_B with both its quotes. The rest of the JSON stays valid, so the
    // class name is what gets refused.
    longClass.replace(classAt, 9, "\"" + longName + "\"");
    Write("long-class.json", longClass);
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::string errHas;  // the reason, which the one error line must hold
    };
    const Row rows[] = {
        {"export to an empty name",
         {"export", std::string(CORVANE_TEST_DATA) + "/worked-example.cvc", "-o", ""},
         "error: cannot save a file without a name"},
        {"import to an empty name",
         {"import", Path("w.json"), "-o", ""},
         "error: cannot save a file without a name"},
        {"a key given twice",
         {"import", Path("twice.json"), "-o", Path("out.cvc")},
         "the key \"splitters\" is given twice in one object"},
        {"a long unknown key",
         {"import", Path("long-key.json"), "-o", Path("out.cvc")},
         quoted200 + ": unknown field"},
        {"a long unfinished token",
         {"import", Path("long-token.json"), "-o", Path("out.cvc")},
         "last read: '\"" + std::string(199, 'k') + "...'"},
        {"a long class name",
         {"import", Path("long-class.json"), "-o", Path("out.cvc")},
         "unknown class name \"" + quoted200 + "\""},
        {"a long bad hex payload",
         {"raw", longName + "zz", "--simulator", "--wait", "0.1"},
         "in \"" + quoted200 + "\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A file found after the run can then only come from this row.
        fs::remove(Path("out.cvc"));
        const ProgramResult result = Corvane(row.args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(row.errHas), std::string::npos) << result.err.substr(0, 600);
        // One quote takes 203 characters with its dots, which leaves room for the reason, while an
        // uncut name would take 100,000.
        EXPECT_LT(result.err.size(), 600u) << "an error line quoted too much";
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
        EXPECT_FALSE(fs::exists(Path("out.cvc")));
    }
}

// A splitter whose serial letters are NUL and 'S': the line and the log keep what follows.
TEST_F(SmallerTruths, ANulSerialLetterCutsNothingShort) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    ChildProcess serials;
    // Started without waiting for its end, as the test itself must answer the query in the
    // controller's place.
    ASSERT_TRUE(serials.Start(CORVANE_CLI_PATH,
                              {"serials", "--port", pty.SlavePath(), "--wait", "5"},
                              {"XDG_STATE_HOME=" + Path("state")}));
    ASSERT_GE(pty.ReadMaster(10, 10s).size(), 10u);  // the query
    // Numbers go low byte first: C1 4F is 0x4FC1 = 20417 and 37 01 is 0x0137 = 311, with the two
    // letters between them.
    const Bytes reply = {0x00, 0xFD, 6, 4, 0, 0xC1, 0x4F, 0, 0, 0x00, 'S', 0x37, 0x01};
    ASSERT_TRUE(pty.WriteMaster(EncodeFrame(0x01, reply)));
    std::string out, err;
    EXPECT_EQ(serials.Finish(15s, &out, &err), 0) << err;
    EXPECT_EQ(out, "Splitter Unit 1 Serial Number: 20417-\\x00S-311\n");
    std::string log;
    for (const auto& entry : fs::directory_iterator(dir / "state" / "RK7 Corvane Programmer")) {
        if (entry.path().extension() == ".txt") log += ReadAll(entry.path());
    }
    // The CR LF belongs to the text looked for, so a log line that stopped at the NUL would not
    // match.
    EXPECT_NE(log.find(" : Splitter Unit 1 Serial Number: 20417-\\x00S-311\r\n"), std::string::npos)
        << log;
}

}  // namespace
}  // namespace corvane::test
