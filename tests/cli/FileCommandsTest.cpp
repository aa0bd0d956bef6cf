// The corvane file commands end to end: the built program, its exit status, its output.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/SetupFileFormat.h"
#include "document/SetupJson.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using Result = test::ProgramResult;
using test::ReadTextFile;

// Runs the built program on files in a temporary folder and checks its exit status, both output
// streams and what is left on disk. Tests take shared setup files or build a CSetup, write the
// inputs into the folder, run show, export, import or report, then compare text or bytes with what
// is expected. Listing the folder afterwards shows whether a failed or refused command left
// anything behind. Status 1 means the command could not do its work, and 2 means the command line
// itself was wrong.
Bytes ReadBytes(const fs::path& path) {
    const std::string text = ReadTextFile(path);
    // Where char is signed, a byte such as 0xFF reads as -1; converting it to std::uint8_t gives
    // 0xFF again, so the bytes survive the trip through a string.
    return Bytes(text.begin(), text.end());
}

// Binary mode keeps line feeds and setup bytes as given, and an existing file is replaced. The
// temporary stream closes at the end of the statement, so a program started next sees the whole
// content.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// These files are shared, so tests use them as inputs and put their outputs in the temporary
// folder.
std::string Golden(const std::string& name) {
    return std::string(CORVANE_TEST_DATA) + "/" + name;
}

class FileCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running. With an empty folder path,
        // Path("out.cvc") would be a relative name and the test would write into the working
        // directory.
        ASSERT_FALSE(m_folder.Path().empty()) << "no temporary folder";
        m_dir = m_folder.Path();
    }

    fs::path Path(const std::string& name) const { return m_dir / name; }

    Result Run(const std::vector<std::string>& args) {
        return test::RunProgram(CORVANE_CLI_PATH, args);
    }
    // Names come back sorted, so a listing can be compared with a fixed list or with an earlier
    // listing.
    std::vector<std::string> Entries() const { return test::SortedEntries(m_dir); }

    test::CTempFolder m_folder;
    fs::path m_dir;
};

TEST_F(FileCommandsTest, ShowPrintsTheSetupForAPerson) {
    const Result result = Run({"show", Golden("worked-example.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole text is compared, column widths included. All nine logical zones are listed, even
    // those with no name and no components.
    EXPECT_EQ(result.out,
              "Audio class:       CLASS_B\n"
              "Splitters:         2\n"
              "Active zone count: 8\n"
              "Logical zones:\n"
              "  Zone  Name   Components\n"
              "  91    Lobby    1   2   0   0   0\n"
              "  92             0   0   0   0   0\n"
              "  93             0   0   0   0   0\n"
              "  94             0   0   0   0   0\n"
              "  95             0   0   0   0   0\n"
              "  96             0   0   0   0   0\n"
              "  97             0   0   0   0   0\n"
              "  98             0   0   0   0   0\n"
              "  99             0   0   0   0   0\n"
              "Background music:  1, 3\n"
              "Traces on:         none\n");
}

TEST_F(FileCommandsTest, ShowNamesTracesAndOddClasses) {
    CSetup setup;
    // An unknown class is shown by its number and does not make show fail.
    setup.settings[kSettingAudioClass] = 4;
    setup.settings[kSettingSplitters] = 3;
    // 0x88 has two bits set, 0x80 and 0x08, and the traces line below must name two traces.
    setup.settings[kSettingTraceFlags] = 0x88;
    // Index 2 is zone 93. The Latin-1 byte E9 must come out as the UTF-8 pair C3 A9, and the line
    // feed as the visible text \x0A, so that a name cannot break the table row.
    setup.zoneNames[2] = "Caf\xE9\n";
    setup.zoneNames[3] = "Caf\\x0A";  // typed as it reads: not the name above
    const Bytes bytes = SerializeSetup(setup);
    WriteText(Path("odd.cvc"), std::string(bytes.begin(), bytes.end()));
    const Result result = Run({"show", Path("odd.cvc")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("Audio class:       4 (not a known class)\n"), std::string::npos);
    EXPECT_NE(result.out.find("Active zone count: 30\n"), std::string::npos);
    EXPECT_NE(result.out.find("  93    Caf\xC3\xA9\\x0A "), std::string::npos) << result.out;
    // The typed backslash is printed doubled, which tells this name from the escaped line feed in
    // zone 93. The space at the end of the searched text shows that nothing follows the name
    // directly.
    EXPECT_NE(result.out.find("  94    Caf\\\\x0A "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Background music:  none\n"), std::string::npos);
    EXPECT_NE(result.out.find("Traces on:         Audio (DBG_CODE_AUD), DTMF (DBG_CODE_DTMF)\n"),
              std::string::npos);
}

TEST_F(FileCommandsTest, ExportWritesJsonToStandardOutputOrAFile) {
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    // The layout is read along with the setup because SetupToJson needs both. The expected text
    // comes from the same library function, so this test checks that the program delivers the
    // document intact, not what the JSON should look like.
    ASSERT_TRUE(ParseSetup(ReadBytes(Golden("worked-example.cvc")), "x", setup, error, &layout));
    const std::string expected = SetupToJson(setup, layout);

    Result result = Run({"export", Golden("worked-example.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);

    // show --json gives a script the same document.
    result = Run({"show", "--json", Golden("worked-example.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);

    result = Run({"export", Golden("worked-example.cvc"), "-o", Path("out.json")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // With -o the document goes to the file alone, and standard output stays empty.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadTextFile(Path("out.json")), expected);
    // Saving goes through a temporary file, so this also checks that none is left beside the
    // result.
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.json"});
}

// Music flags beyond the active zones are not shown as music; a line of their own names them.
TEST_F(FileCommandsTest, ShowListsActiveMusicZonesAndNamesTheOthers) {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 4;  // 16 zones
    // Index 2 is zone 3, the one flag left off. The active list must therefore skip 3 and run to
    // 16, and the flags from 17 to 68 go on the line for inactive music.
    for (int i = 0; i < kBackgroundMusicZones; ++i) setup.backgroundMusic[i] = i == 2 ? 0 : 1;
    const Bytes bytes = SerializeSetup(setup);
    WriteText(Path("hotel.cvc"), std::string(bytes.begin(), bytes.end()));
    const Result result = Run({"show", Path("hotel.cvc")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // One search text spans three lines, so it also fixes that the inactive line comes right after
    // the active one and before the traces.
    EXPECT_NE(result.out.find("Background music:  1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, "
                              "16\nInactive music:    17 to 68 (set beyond the active zones; kept "
                              "in the file, never sent)\nTraces on:"),
              std::string::npos)
        << result.out;
}

// export then import gives the same bytes, for the golden files and for odd ones.
TEST_F(FileCommandsTest, ExportThenImportReproducesTheFile) {
    Bytes odd = ReadBytes(Golden("worked-example.cvc"));
    // Two leading bytes give way to a six-byte form of the count and one byte is added at the end,
    // making the file 5 bytes longer. The JSON has to carry both oddities, or import would write
    // the ordinary layout and the bytes would differ.
    odd.erase(odd.begin(), odd.begin() + 2);
    const Bytes longCount = {0xFF, 0xFF, 0x44, 0, 0, 0};
    odd.insert(odd.begin(), longCount.begin(), longCount.end());
    odd.push_back(0x5A);
    WriteText(Path("odd.cvc"), std::string(odd.begin(), odd.end()));
    for (const std::string& file :
         {Golden("worked-example.cvc"), Golden("new-setup.cvc"), Path("odd.cvc").string()}) {
        // x.json and x.cvc are reused for all three files, so from the second round on both
        // commands need --force.
        ASSERT_EQ(Run({"export", file, "-o", Path("x.json"), "--force"}).exitCode, 0) << file;
        // The new setup (no splitters yet) cannot be sent, so it is written only when asked.
        const Result result =
            Run({"import", Path("x.json"), "--output", Path("x.cvc"), "--force", "--no-check"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Comparing bytes rather than parsed setups catches a change of layout that leaves the
        // settings equal.
        EXPECT_EQ(ReadBytes(Path("x.cvc")), ReadBytes(file)) << file;
    }
}

TEST_F(FileCommandsTest, BadInputExitsOneWithOneLineAndNoOutputFile) {
    Bytes truncated = ReadBytes(Golden("worked-example.cvc"));
    // The cut falls inside the first zone name: Lobby claims 5 characters and 280 bytes leave 3 of
    // them, which are the numbers in the expected message.
    truncated.resize(280);
    WriteText(Path("short.cvc"), std::string(truncated.begin(), truncated.end()));
    // The text stops after 15 characters where a value should start, so the parser reports the end
    // of input at column 16.
    WriteText(Path("broken.json"), "{\"audioClass\": ");
    std::string zones;
    for (int z = 91; z <= 99; ++z) {
        // Builds nine zone objects, with a comma before each but the first. Zone 93 is the third,
        // so its 300 must be reported as logicalZones[2].components[0]; the other component values
        // are 0 and within range.
        zones += std::string(z > 91 ? "," : "") + R"({"zone":)" + std::to_string(z) +
                 R"(,"name":"","components":[)" + (z == 93 ? "300" : "0") + ",0,0,0,0]}";
    }
    WriteText(Path("zone.json"), R"({"audioClass":"CLASS_A","splitters":1,"logicalZones":[)" +
                                     zones + R"(],"backgroundMusic":[],"traces":[]})");
    const std::string dir = m_dir.string() + "/";
    struct Row {
        std::vector<std::string> args;
        std::string error;
    };
    // Each row pairs a command line with its entire standard error text. The failures come from
    // different stages: opening the input, parsing it, checking a value's range, and creating the
    // output.
    const std::vector<Row> rows = {
        {{"show", dir + "missing.cvc"},
         "error: " + dir + "missing.cvc: cannot open the file: No such file or directory\n"},
        {{"export", dir + "short.cvc", "-o", dir + "out.json"},
         "error: " + dir +
             "short.cvc: the file ends inside the zone names block (name 1 of 24: 5 characters "
             "claimed, 3 bytes left)\n"},
        {{"export", dir + "missing.cvc"},
         "error: " + dir + "missing.cvc: cannot open the file: No such file or directory\n"},
        {{"import", dir + "broken.json", "-o", dir + "out.cvc"},
         "error: " + dir +
             "broken.json: not valid JSON: line 1, column 16: syntax error while parsing value - "
             "unexpected end of input; expected '[', '{', or a literal\n"},
        {{"import", dir + "zone.json", "-o", dir + "out.cvc"},
         "error: " + dir + "zone.json: logicalZones[2].components[0]: 300 is outside 0 to 255\n"},
        {{"import", dir + "missing.json", "-o", dir + "out.cvc"},
         "error: " + dir + "missing.json: cannot open the file: No such file or directory\n"},
        {{"import", Golden("worked-example.cvc"), "-o", dir + "out.cvc"},
         "error: " + Golden("worked-example.cvc") +
             ": not valid JSON: line 1, column 1: syntax error while parsing value - invalid "
             "literal; last read: 'D'\n"},
        {{"export", Golden("worked-example.cvc"), "-o", dir + "no/such/out.json"},
         "error: " + dir +
             "no/such/out.json: cannot save the file (creating a temporary file): No such file or "
             "directory\n"},
    };
    // Taken after the inputs are written, so a later change in the listing can only come from the
    // program under test.
    const auto before = Entries();
    for (const auto& row : rows) {
        const Result result = Run(row.args);
        EXPECT_EQ(result.exitCode, 1) << row.args[1];
        EXPECT_EQ(result.err, row.error);
        // A failed export without -o must not leave part of a document on standard output either.
        EXPECT_EQ(result.out, "") << row.args[1];
        EXPECT_EQ(Entries(), before) << row.args[1];
    }
}

TEST_F(FileCommandsTest, AFailedImportKeepsTheOldOutputFile) {
    // An empty array is valid JSON but not an object, so import fails after parsing, on the shape
    // of the document.
    WriteText(Path("bad.json"), "[]");
    WriteText(Path("out.cvc"), "old contents");
    // With --force the existing output is no reason to refuse, so it is the bad input that must
    // stop the write before the old contents are touched.
    const Result result = Run({"import", Path("bad.json"), "-o", Path("out.cvc"), "--force"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "error: " + Path("bad.json").string() + ": (top level): must be an object\n");
    EXPECT_EQ(ReadTextFile(Path("out.cvc")), "old contents");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"bad.json", "out.cvc"}));
}

// export, import and report replace an existing output only when told to, and never the
// input itself, under its own name or another.
TEST_F(FileCommandsTest, AnExistingOutputNeedsForceAndTheInputIsNeverTheOutput) {
    const Bytes setup = ReadBytes(Golden("worked-example.cvc"));
    WriteText(Path("in.cvc"), std::string(setup.begin(), setup.end()));
    // The import case below needs a valid JSON input, and this export makes it from the same
    // setup.
    ASSERT_EQ(Run({"export", Path("in.cvc").string(), "-o", Path("in.json")}).exitCode, 0);
    const std::string json = ReadTextFile(Path("in.json"));
    struct Writer {
        // outputContent is what the written file must begin with: one character for JSON and HTML,
        // the complete setup bytes for import.
        std::string command, input, output, outputContent;
    };
    const std::vector<Writer> writers = {
        {"export", Path("in.cvc"), Path("out.json"), "{"},
        {"import", Path("in.json"), Path("out.cvc"), std::string(setup.begin(), setup.end())},
        {"report", Path("in.cvc"), Path("out.html"), "<"},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.command);
        WriteText(w.output, "old");
        // The output already exists and --force is absent, so the command must refuse and leave
        // the text "old" in place.
        Result result = Run({w.command, w.input, "-o", w.output});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "error: " + w.output + " exists; use --force to overwrite it\n");
        EXPECT_EQ(ReadTextFile(w.output), "old");

        result = Run({w.command, w.input, "-o", w.output, "--force"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // rfind with position 0 can match only at the start, so a result of 0 means the file
        // begins with the expected content.
        EXPECT_EQ(ReadTextFile(w.output).rfind(w.outputContent, 0), 0u);

        // The input under its own name, and under a link's name that looks like an output.
        const fs::path alias = Path("alias" + fs::path(w.output).extension().string());
        fs::create_symlink(w.input, alias);
        for (const std::string& output : {w.input, alias.string()}) {
            // --force allows overwriting another file but does not lift the ban on writing over
            // the input.
            result = Run({w.command, w.input, "-o", output, "--force"});
            EXPECT_EQ(result.exitCode, 1) << output;
            EXPECT_EQ(result.err,
                      "error: " + output + " is the input file itself; write to another file\n");
        }
        EXPECT_EQ(ReadBytes(Path("in.cvc")), setup);
        EXPECT_EQ(ReadTextFile(Path("in.json")), json);
        // The link must still be a link: a save that replaced it with a regular file would leave
        // the input intact and so pass the two checks above.
        EXPECT_TRUE(fs::is_symlink(alias));
        fs::remove(alias);
    }
}

TEST_F(FileCommandsTest, UsageErrorsExitTwo) {
    // The plain names such as a.cvc do not exist in these rows. Status 2 rather than 1 shows that
    // the command line is rejected before a missing file could be reported.
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"show"},
        {"show", "a.cvc", "b.cvc"},
        {"export"},
        {"export", "a.cvc", "-o"},
        {"import", Golden("worked-example.cvc")},  // -o is required
        {"import", "a.json", "-x", "b.cvc"},
        {"frobnicate"},
    };
    for (const auto& args : rows) {
        const Result result = Run(args);
        // The first row has no arguments, so args[0] may not be read for it.
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(result.err, "");
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FileCommandsTest, HelpDescribesEveryOption) {
    Result result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // This looks for the command names anywhere in the text, so the help may be reworded or laid
    // out anew without breaking the test.
    for (const char* command : {"show", "export", "import"}) {
        EXPECT_NE(result.out.find(command), std::string::npos) << command;
    }
    result = Run({"export", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("-o,--output"), std::string::npos);
    EXPECT_NE(result.out.find("JSON file to write"), std::string::npos);
    result = Run({"import", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("-o,--output"), std::string::npos);
    // The help for import must mark a required option, in line with the usage row above where
    // leaving out -o is an error.
    EXPECT_NE(result.out.find("REQUIRED"), std::string::npos);
    result = Run({"show", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("FILE"), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli
