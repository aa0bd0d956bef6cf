// corvane diff end to end: the built program on setup files.

#include <gtest/gtest.h>

#include "document/SetupFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

using corvane::test::CTempFolder;
using corvane::test::ProgramResult;
using corvane::test::RunProgram;

// Runs the built program as a child process with the diff command and checks its exit status,
// standard output and standard error. The status carries the verdict: 0 for equal setups, 1 for
// differing ones, 2 when a file cannot be read. Inputs are two shared setup files, or variants a
// test makes by reading one into a CSetup, changing it or its layout, and writing it to a
// temporary folder. Expected text is mostly compared whole, so wording, order and spacing are part
// of what is checked.
const std::string kWorkedExample = std::string(CORVANE_TEST_DATA) + "/worked-example.cvc";
const std::string kNewSetup = std::string(CORVANE_TEST_DATA) + "/new-setup.cvc";

class DiffCommandTest : public ::testing::Test {
  protected:
    // The order of a and b matters: a difference is printed as a's value, an arrow, then b's
    // value. The JSON tests call RunProgram themselves because this helper passes no options.
    ProgramResult Diff(const std::string& a, const std::string& b) {
        return RunProgram(CORVANE_CLI_PATH, {"diff", a, b});
    }
    // GoogleTest builds a new fixture object for each test, so files made here are not shared
    // between tests.
    CTempFolder m_dir;
};

TEST_F(DiffCommandTest, EqualFilesExitZero) {
    const ProgramResult result = Diff(kWorkedExample, kWorkedExample);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "No differences.\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(DiffCommandTest, DifferingFilesPrintEachFieldAndExitOne) {
    // The new setup goes first, so splitters read 0 -> 2; swapping the arguments would turn each
    // arrow round.
    const ProgramResult result = Diff(kNewSetup, kWorkedExample);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "background music zone 1: off -> on\n"
              "background music zone 3: off -> on\n"
              "zone 91 name: \"\" -> \"Lobby\"\n"
              "audio class: Class A -> Class B\n"
              "splitters: 0 -> 2\n"
              "zone 91 component 1: 0 -> 1\n"
              "zone 91 component 2: 0 -> 2\n"
              "7 differences.\n");
}

// A wizard's file set music on every zone; the controller reads back the active ones only.
// That is no difference, and the note says where the other flags are.
TEST_F(DiffCommandTest, OnlyActiveMusicZonesAreCompared) {
    CSetup setup;
    std::string error;
    ASSERT_TRUE(ReadSetupFile(kWorkedExample, setup, error)) << error;  // 8 active zones
    // Index i stands for zone i + 1: the loop starts at index 8, zone 9, and leaves the flags of
    // the 8 active zones as they were read.
    for (int i = 8; i < kBackgroundMusicZones; ++i) setup.backgroundMusic[i] = 1;
    const std::string wizard = (m_dir.Path() / "wizard.cvc").string();
    ASSERT_TRUE(WriteSetupFile(wizard, setup, error)) << error;
    ProgramResult result = Diff(wizard, kWorkedExample);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "No differences.\n");
    // The note goes to standard error, so a script reading standard output still sees just the
    // verdict.
    EXPECT_EQ(result.err, "info: " + wizard +
                              ": background music is set on zones 9 to 68, beyond the 8 active "
                              "zones: kept in the file, never sent\n");
    // The wizard's file is now second, so the note must appear whichever side the extra flags are
    // on. In JSON it moves into a notes array on standard output.
    result = RunProgram(CORVANE_CLI_PATH, {"diff", "--json", kWorkedExample, wizard});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "{\n  \"same\": true,\n  \"differences\": [],\n  \"notes\": [\n    \"" +
                              wizard +
                              ": background music is set on zones 9 to 68, beyond the 8 active "
                              "zones: kept in the file, never sent\"\n  ]\n}\n");
}

TEST_F(DiffCommandTest, JsonCarriesEveryDifference) {
    ProgramResult result =
        RunProgram(CORVANE_CLI_PATH, {"diff", "--json", kNewSetup, kWorkedExample});
    EXPECT_EQ(result.exitCode, 1);
    // Values are strings in the form the text output prints. A zone name keeps its own quotes, so
    // the empty name is the two-character string "" and appears escaped in the JSON.
    EXPECT_EQ(
        result.out,
        "{\n"
        "  \"same\": false,\n"
        "  \"differences\": [\n"
        "    {\n      \"field\": \"background music zone 1\",\n      \"a\": \"off\",\n"
        "      \"b\": \"on\"\n    },\n"
        "    {\n      \"field\": \"background music zone 3\",\n      \"a\": \"off\",\n"
        "      \"b\": \"on\"\n    },\n"
        "    {\n      \"field\": \"zone 91 name\",\n      \"a\": \"\\\"\\\"\",\n"
        "      \"b\": \"\\\"Lobby\\\"\"\n    },\n"
        "    {\n      \"field\": \"audio class\",\n      \"a\": \"Class A\",\n"
        "      \"b\": \"Class B\"\n    },\n"
        "    {\n      \"field\": \"splitters\",\n      \"a\": \"0\",\n      \"b\": \"2\"\n    },\n"
        "    {\n      \"field\": \"zone 91 component 1\",\n      \"a\": \"0\",\n"
        "      \"b\": \"1\"\n    },\n"
        "    {\n      \"field\": \"zone 91 component 2\",\n      \"a\": \"0\",\n"
        "      \"b\": \"2\"\n    }\n"
        "  ]\n"
        "}\n");
    // The option comes after the files this time and must work there too. With nothing to note,
    // the notes key is absent rather than an empty array.
    result = RunProgram(CORVANE_CLI_PATH, {"diff", kWorkedExample, kWorkedExample, "--json"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "{\n  \"same\": true,\n  \"differences\": []\n}\n");
}

TEST_F(DiffCommandTest, SameSetupWrittenWithAnotherLayoutIsEqual) {
    // Bytes after the last component array are no part of the setup.
    CSetup setup;
    std::string error;
    ASSERT_TRUE(ReadSetupFile(kWorkedExample, setup, error)) << error;
    SetupFileLayout layout;
    // These three bytes make the copy differ from the original as a file, so an exit status of 0
    // shows that the setups are compared and not the raw bytes.
    layout.trailing = {1, 2, 3};
    const std::string copy = (m_dir / "copy.cvc").string();
    ASSERT_TRUE(WriteSetupFile(copy, setup, error, &layout)) << error;
    EXPECT_EQ(Diff(kWorkedExample, copy).exitCode, 0);
}

TEST_F(DiffCommandTest, UnreadableFileIsNamed) {
    const std::string missing = (m_dir / "missing.cvc").string();
    const std::string broken = (m_dir / "broken.cvc").string();
    // This file opens but ends after one byte, so reading it fails later than for the missing one.
    // The temporary stream closes at the end of the statement, before the program runs.
    std::ofstream(broken, std::ios::binary) << "\x44";
    for (const std::string& bad : {missing, broken}) {
        SCOPED_TRACE(bad);
        // Each bad file is tried on both sides, and the message must name it rather than the good
        // file beside it.
        for (const ProgramResult& result : {Diff(bad, kWorkedExample), Diff(kWorkedExample, bad)}) {
            EXPECT_EQ(result.exitCode, 2);  // trouble, as diff(1) says it
            EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find(bad), std::string::npos) << result.err;
        }
    }
}

}  // namespace
}  // namespace corvane::cli
