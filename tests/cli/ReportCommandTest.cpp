// corvane report end to end: the PDF opens and holds the names, the HTML holds them too.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

using corvane::test::CTempFolder;
using corvane::test::ProgramResult;
using corvane::test::ReadTextFile;
using corvane::test::RunProgram;

const std::string kWorkedExample = std::string(CORVANE_TEST_DATA) + "/worked-example.cvc";

// The text of a PDF through poppler's pdftotext; empty when it cannot be read.
std::string PdfText(const std::string& path) {
    // The path goes to the shell between single quotes, so it must hold no single quote itself.
    // What pdftotext complains of is dropped; a failure shows only as empty text.
    std::string text;
    FILE* pipe = ::popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    // fread gives 0 at the end of the pipe, and each piece is added by its length, so the buffer
    // needs no closing NUL.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // pclose gives the shell's status, which is not zero when pdftotext is missing or cannot read
    // the file; text gathered up to then is dropped rather than returned in part.
    if (::pclose(pipe) != 0) return {};
    return text;
}

class ReportCommandTest : public ::testing::Test {
  protected:
    // Asks for a platform plugin that needs an X display and gives it none, so a command that
    // followed these settings would fail here.
    ProgramResult Report(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"report"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(CORVANE_CLI_PATH, all, {"QT_QPA_PLATFORM=xcb", "DISPLAY="});
    }
    CTempFolder m_dir;
};

TEST_F(ReportCommandTest, PdfOfTheWorkedExampleHoldsTheNames) {
    const std::string pdf = (m_dir / "sheet.pdf").string();
    // A display setting of the caller's is no matter: the command draws offscreen.
    const ProgramResult result = Report({kWorkedExample, "-o", pdf, "--name", "Hotel North"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Warnings count too: one stray line on stderr fails the test even with exit code 0.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadTextFile(pdf).rfind("%PDF-", 0), 0u);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext could not read " << pdf;
    for (const char* expected :
         {"Hotel North", "Lobby", "Class B", "Logical zones", "91", "99", "68", "BGM"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST_F(ReportCommandTest, HtmlHoldsTheNamesAndDefaultsToTheFileName) {
    // The upper-case ending must be taken as HTML all the same. No --name is given, so the heading
    // is the input's name without its folder and .cvc.
    const std::string html = (m_dir / "sheet.HTML").string();
    const ProgramResult result = Report({kWorkedExample, "-o", html});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = ReadTextFile(html);
    EXPECT_NE(text.find("<h1>worked-example</h1>"), std::string::npos);
    EXPECT_NE(text.find("Lobby"), std::string::npos);
}

// --name is what the shell gives: UTF-8, shown as typed in both kinds of sheet.
TEST_F(ReportCommandTest, UnicodeNameIsShownAsTyped) {
    const std::string name = "Caf\xC3\xA9 \xC3\x89mile";
    const std::string html = (m_dir / "sheet.html").string();
    ProgramResult result = Report({kWorkedExample, "-o", html, "--name", name});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = ReadTextFile(html);
    EXPECT_NE(text.find("<h1>" + name + "</h1>"), std::string::npos) << text.substr(0, 300);
    // A name taken for Latin-1 and encoded again would turn C3 into C3 83, so the bytes C3 A9
    // would become C3 83 C2 A9; this looks for the start of that.
    EXPECT_EQ(text.find("Caf\xC3\x83"), std::string::npos);

    const std::string pdf = (m_dir / "sheet.pdf").string();
    result = Report({kWorkedExample, "-o", pdf, "--name", name});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(PdfText(pdf).find(name), std::string::npos) << PdfText(pdf);
}

TEST_F(ReportCommandTest, RefusalsNameTheFile) {
    const std::string missing = (m_dir / "missing.cvc").string();
    ProgramResult result = Report({missing, "-o", (m_dir / "a.pdf").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;

    const std::string odd = (m_dir / "sheet.txt").string();
    result = Report({kWorkedExample, "-o", odd});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(".pdf or .html"), std::string::npos) << result.err;

    // The folder no-folder is not made, so the sheet cannot be created there, and the error must
    // give the whole path.
    const std::string blocked = (m_dir / "no-folder" / "sheet.pdf").string();
    result = Report({kWorkedExample, "-o", blocked});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(blocked), std::string::npos) << result.err;
}

}  // namespace
}  // namespace corvane::cli
