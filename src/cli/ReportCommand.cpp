// corvane report FILE.cvc -o SHEET.pdf|SHEET.html: the printable setup sheet.

#include <spawn.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/RunLog.h"
#include "document/SetupFile.h"
#include "document/SetupSheet.h"
#include "platform/LocalClock.h"

extern char** environ;

namespace corvane::cli {

namespace {

#ifdef CORVANE_HAVE_SHEET
constexpr const char* kMissingNote = "";
#else
constexpr const char* kMissingNote =
    " (not in this build, which is made without Qt; the Linux build and the desktop program "
    "write the sheet)";
#endif

struct ReportOptions {
    std::string input;
    std::string output;
    std::string name;  // empty: the file's name without .cvc
    bool force = false;
};

// Installed and built the same way: bin/corvane and libexec/corvane/corvane-sheet.
std::filesystem::path SheetHelperPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / ".." / "libexec" / "corvane" / "corvane-sheet").lexically_normal();
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = ToLocalTime(now);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

int Report(const ReportOptions& options) {
    CSetup setup;
    std::string error;
    if (!MayWriteOutput(options.input, options.output, options.force, error)) {
        PrintError(error);
        return 1;
    }
    if (!ReadSetupFile(options.input, setup, error)) {
        PrintError(error);
        return 1;
    }
    SetupSheetInfo info;
    info.setupName =
        options.name.empty() ? std::filesystem::path(options.input).stem().string() : options.name;
    info.printedAt = Now();
    // The sheet needs Qt's fonts and PDF writer; its helper loads them, so that corvane runs
    // where no display libraries are installed.
    const std::filesystem::path helper = SheetHelperPath();
    std::vector<std::string> args = {helper.string(), options.input, options.output, info.setupName,
                                     info.printedAt};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        PrintError("cannot start the setup sheet writer " + helper.string() + ": " +
                   std::strerror(spawned));
        return 1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    PrintError("the setup sheet writer ended abnormally");
    return 1;
}

}  // namespace

void RegisterReportCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<ReportOptions>();
    auto* report = app.add_subcommand(
        "report",
        std::string("Write the printable setup sheet of a setup file: name, class, splitters, "
                    "active zones, the nine logical zones and a picture of the 68 zones") +
            kMissingNote);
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
