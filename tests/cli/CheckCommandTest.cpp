// corvane check end to end, and import's use of the same rules: the built program on files.

#include <gtest/gtest.h>

#include <filesystem>

#include "document/SetupFile.h"
#include "document/SetupJson.h"
#include "support/ChildProcess.h"
#include "support/SetupRuleCases.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

using corvane::test::CTempFolder;
using corvane::test::ProgramResult;
using corvane::test::RunProgram;

// Each test gets a temporary folder of its own and runs the built program as a child process, so
// that the exit status and both output streams are checked as a user would see them.
class CheckCommandTest : public ::testing::Test {
  protected:
    // The path comes back even when the write failed: the failure is recorded with EXPECT, because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    std::string Write(const std::string& name, const CSetup& setup) {
        const std::string path = (m_dir.Path() / name).string();
        std::string error;
        EXPECT_TRUE(WriteSetupFile(path, setup, error)) << error;
        return path;
    }
    CTempFolder m_dir;
};

// The shared table: the lines send refuses with, one per problem; exit 0 only without any.
TEST_F(CheckCommandTest, EachCaseOfTheRulesTable) {
    for (const test::SetupRuleCase& row : test::SetupRuleCases()) {
        const std::string file = Write("a.cvc", row.setup);
        const ProgramResult result = RunProgram(CORVANE_CLI_PATH, {"check", file});
        std::string expected;
        for (const std::string& problem : row.problems) expected += problem + "\n";
        // With no problems the loop leaves the text empty, and the one line naming the file takes
        // its place.
        if (row.problems.empty()) expected = file + ": the setup may be sent\n";
        EXPECT_EQ(result.exitCode, row.problems.empty() ? 0 : 1) << row.name;
        EXPECT_EQ(result.out, expected) << row.name;
        EXPECT_EQ(result.err, "") << row.name;
    }
}

TEST_F(CheckCommandTest, JsonNamesTheRuleAndTheCell) {
    CSetup setup = test::HotelSetup();
    setup.settings[kSettingSplitters] = 30;
    // Indexes count from 0 and the report from 1: row 1, entry 1 is Logical Zone 92, component 2,
    // so row 0 is logical zone 91.
    setup.zoneComponents[1][1] = 121;  // beyond the 120 zones even 30 splitters would drive
    const std::string file = Write("a.cvc", setup);
    const ProgramResult result = RunProgram(CORVANE_CLI_PATH, {"check", "--json", file});
    EXPECT_EQ(result.exitCode, 1);
    // The whole text is compared, so key order, indentation and the final newline are fixed too.
    // The splitter count belongs to the setup as a whole, so its entry has no zone or component.
    EXPECT_EQ(result.out,
              "{\n  \"file\": \"" + file +
                  "\",\n  \"sendable\": false,\n  \"problems\": [\n"
                  "    {\n      \"rule\": \"splitters\",\n"
                  "      \"text\": \"the number of splitters is 30, not 1 to 17\",\n"
                  "      \"value\": 30\n    },\n"
                  "    {\n      \"rule\": \"zoneIdRange\",\n"
                  "      \"text\": \"Logical Zone 92, component 2: Zone ID 121 is out of range "
                  "(Class B with 30 splitters admits 1 to 120 and 71 to 100)\",\n"
                  "      \"value\": 121,\n      \"zone\": 92,\n      \"component\": 2\n    }\n"
                  "  ]\n}\n");
}

TEST_F(CheckCommandTest, AFileThatCannotBeReadExitsTwo) {
    const std::string missing = (m_dir.Path() / "missing.cvc").string();
    const ProgramResult result = RunProgram(CORVANE_CLI_PATH, {"check", missing});
    // Status 2 keeps an unreadable file apart from status 1, which means the file was read and
    // breaks a rule.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "error: " + missing + ": cannot open the file: No such file or directory\n");
}

// JSON is typed by hand: a count of 30 splitters is refused, and written only when asked.
TEST_F(CheckCommandTest, ImportRefusesASetupThatBreaksARule) {
    CSetup setup = test::HotelSetup();
    setup.settings[kSettingSplitters] = 30;
    const std::string json = (m_dir.Path() / "in.json").string();
    const std::string out = (m_dir.Path() / "out.cvc").string();
    {
        std::ofstream file(json, std::ios::binary);
        // The closing brace after this ends the stream's life, so the JSON is flushed and closed
        // before the program reads it.
        file << SetupToJson(setup, SetupFileLayout{});
    }
    ProgramResult result = RunProgram(CORVANE_CLI_PATH, {"import", json, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "error: " + json +
                              ": the number of splitters is 30, not 1 to 17\n"
                              "error: " +
                              out + " was not written (--no-check writes it all the same)\n");
    // A refusal must leave nothing behind; the second import below also needs the name free.
    EXPECT_FALSE(std::filesystem::exists(out));

    result = RunProgram(CORVANE_CLI_PATH, {"import", json, "-o", out, "--no-check"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    CSetup written;
    std::string error;
    ASSERT_TRUE(ReadSetupFile(out, written, error)) << error;
    // The whole setup is compared, the count of 30 included, so --no-check may not correct a value
    // on the way.
    EXPECT_EQ(written, setup);  // the file keeps what it was given
}

}  // namespace
}  // namespace corvane::cli
