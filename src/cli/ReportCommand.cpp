// corvane report FILE.cvc -o SHEET.pdf|SHEET.html: the printable setup sheet.

#include <CLI/CLI.hpp>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/RunLog.h"
#include "document/SetupFile.h"
#include "document/SetupSheet.h"
#include "platform/ChildProcess.h"
#include "platform/LocalClock.h"

namespace corvane::cli {

namespace {

// The helper is built with Qt only: a build without it (the Windows one) lists the command,
// says that the sheet is missing and starts nothing.
#ifdef CORVANE_SHEET_HELPER
constexpr std::string_view kSheetHelper = CORVANE_SHEET_HELPER;
#else
// An empty name is what RegisterReportCommand tests to choose the command that only prints a
// message.
constexpr std::string_view kSheetHelper;  // none
#endif

struct ReportOptions {
    std::string input;
    std::string output;
    std::string name;  // empty: the file's name without .cvc
    bool force = false;
};

// Installed and built the same way: bin/corvane and libexec/corvane/corvane-sheet.
std::filesystem::path SheetHelperPath() {
    // The ".." is folded as text, without asking the file system, so a bin directory that is
    // itself a link is not followed here.
    return (RunningProgramPath().parent_path() / ".." / "libexec" / "corvane" / kSheetHelper)
        .lexically_normal();
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = ToLocalTime(now);
    // The format takes 16 characters for a four-digit year, plus the terminator. The time is
    // local, without a zone.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Checks the output name, then the setup, and only then starts the helper, so the cheap refusals
// come first and leave nothing behind. The sheet itself is written by the child process.
int Report(const ReportOptions& options) {
    CSetup setup;
    std::string error;
    if (!MayWriteOutput(options.input, options.output, options.force, error)) {
        PrintError(error);
        return 1;
    }
    // The parsed setup is not passed on, as the helper gets the path alone. Reading it here
    // rejects an unreadable file with this program's own message before a process is started.
    if (!ReadSetupFile(options.input, setup, error)) {
        PrintError(error);
        return 1;
    }
    SetupSheetInfo info;
    // Only the last extension is removed: "site.v2.cvc" gives the title "site.v2".
    info.setupName =
        options.name.empty() ? std::filesystem::path(options.input).stem().string() : options.name;
    info.printedAt = Now();
    // The sheet needs Qt's fonts and PDF writer; its helper loads them, so that corvane runs
    // where no display libraries are installed.
    const std::filesystem::path helper = SheetHelperPath();
    // The helper's arguments go by position: input, output, title, time. A change of order here
    // needs the same change in the helper.
    const ChildRun run =
        RunChildProgram(helper, {options.input, options.output, info.setupName, info.printedAt});
    // An ordinary exit passes the helper's status through as the command's own, with no message
    // added here. The other two endings print the problem and return 1.
    switch (run.end) {
        case ChildRun::End::kExited:
            return run.exitStatus;
        case ChildRun::End::kNotStarted:
            PrintError("cannot start the setup sheet writer " + helper.string() + ": " +
                       run.problem);
            return 1;
        case ChildRun::End::kAbnormal:
            // Leaves the switch for the message below, which adds the reason only if there is one.
            break;
    }
    PrintError("the setup sheet writer ended abnormally" +
               (run.problem.empty() ? std::string() : ": " + run.problem));
    return 1;
}

void RegisterMissingReport(CLI::App& app, CliContext& context) {
    auto* report = app.add_subcommand(
        "report",
        "Write the printable setup sheet of a setup file (not in this build, which is made "
        "without Qt; the Linux build and the desktop program write the sheet)");
    // Without this the parser would reject the file name and options of a normal report call, and
    // the user would see a usage error instead of the explanation.
    report->allow_extras();
    report->callback([&context] {
        PrintError("this build has no setup sheet (built without Qt)");
        context.exitCode = 1;
    });
}

}  // namespace

void RegisterReportCommand(CLI::App& app, CliContext& context) {
    // The choice is made at registration, so "report" is a known command in both kinds of build.
    if (kSheetHelper.empty()) {
        RegisterMissingReport(app, context);
        return;
    }
    // Parsing fills this object after the function has returned, and the callback's copy of the
    // pointer keeps it alive until Report has run.
    auto options = std::make_shared<ReportOptions>();
    auto* report = app.add_subcommand(
        "report",
        "Write the printable setup sheet of a setup file: name, class, splitters, active zones, "
        "the nine logical zones and a picture of the 68 zones");
    report->add_option("FILE", options->input, "Setup file (.cvc)")->required();
    report->add_option("-o,--output", options->output, "Sheet to write: SHEET.pdf or SHEET.html")
        ->required()
        ->type_name("SHEET");
    report->add_option("--name", options->name,
                       "Title of the sheet (default: the file's name without .cvc)");
    report->add_flag("--force", options->force, "Overwrite SHEET when it exists");
    report->footer(
        "An existing SHEET is replaced only with --force, and only once the new sheet is "
        "complete. Exit status 0 on success, "
        "1 when the setup cannot be read or the sheet cannot be written.");
    report->callback([&context, options] { context.exitCode = Report(*options); });
}

}  // namespace corvane::cli
