// corvane report in a build without the setup sheet's helper (the Windows one): the command
// is listed and says the sheet is not in this build, in its help and when run, and writes
// nothing.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

#include "cli/Commands.h"
#include "support/TempFolder.h"

namespace corvane::cli {
namespace {

TEST(ReportMissingTest, HelpAndRunSayTheSheetIsNotInThisBuild) {
    CLI::App app("corvane");
    CliContext context;
    RegisterReportCommand(app, context);
    const CLI::App* report = app.get_subcommand("report");
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->get_description().find("(not in this build, which is made without Qt"),
              std::string::npos)
        << report->get_description();

    test::CTempFolder folder;
    const std::string sheet = (folder / "sheet.pdf").string();
    const std::string input = std::string(CORVANE_TEST_DATA) + "/worked-example.cvc";
    ::testing::internal::CaptureStderr();
    app.parse(std::vector<std::string>{sheet, "-o", input, "report"});  // last first
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(context.exitCode, 1);
    EXPECT_EQ(err, "error: this build has no setup sheet (built without Qt)\n");
    EXPECT_FALSE(std::filesystem::exists(sheet));
}

}  // namespace
}  // namespace corvane::cli
