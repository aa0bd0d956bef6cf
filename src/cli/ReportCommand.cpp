// corvane report FILE.cvc -o SHEET.pdf|SHEET.html: the printable setup sheet; with --live, the
// commissioning report, read from the controller (-o REPORT.pdf|.html|.json).

#include <CLI/CLI.hpp>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "cli/DeviceRunners.h"
#include "cli/OutputFile.h"
#include "cli/RunLog.h"
#include "cli/SessionRun.h"
#include "document/FileIo.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "document/SetupSheet.h"
#include "platform/ChildProcess.h"
#include "platform/LocalClock.h"
#include "platform/Paths.h"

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
    bool live = false;
    InstallationParties parties;
    DeviceCommand device;
};

std::filesystem::path SheetHelperPath() {
    return HelperProgramsFolder() / kSheetHelper;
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

// Runs the helper to its end; 0 when it wrote the file.
int RunSheetHelper(const std::vector<std::string>& arguments) {
    const std::filesystem::path helper = SheetHelperPath();
    const ChildRun run = RunChildProgram(helper, arguments);
    switch (run.end) {
        case ChildRun::End::kExited:
            return run.exitStatus;
        case ChildRun::End::kNotStarted:
            PrintError("cannot start the setup sheet writer " + helper.string() + ": " +
                       run.problem);
            return 1;
        case ChildRun::End::kAbnormal:
            break;
    }
    PrintError("the setup sheet writer ended abnormally" +
               (run.problem.empty() ? std::string() : ": " + run.problem));
    return 1;
}

// The report's HTML goes to the helper in a file of the owner-only state folder (not on its
// command line, where every user of the machine could read the customer's name), which is
// removed once the helper has ended.
bool WritePdfThroughHelper(const std::string& html, const std::string& path, std::string& error) {
    const std::string folder = StateFolder();
    if (folder.empty()) {
        error = "no state folder for the report's working copy";
        return false;
    }
    const std::string page = folder + "/report-" + std::to_string(std::random_device{}()) + ".html";
    if (!WriteFileAtomically(
            page, std::span(reinterpret_cast<const std::uint8_t*>(html.data()), html.size()),
            error))
        return false;
    const int status = RunSheetHelper({"--pdf-from-html", page, path});
    std::error_code removeError;
    std::filesystem::remove(page, removeError);
    if (status != 0) {
        error = "the commissioning report was not written to " + path;
        return false;
    }
    return true;
}

int LiveReport(CliContext& context, const ReportOptions& options) {
    LiveReportOptions live;
    live.input = options.input;
    live.output = options.output;
    live.name = options.name;
    live.parties = options.parties;
    live.force = options.force;
    live.recordPath = CInstallationRecord::DefaultPath();
    live.writePdf = WritePdfThroughHelper;
    RunOnSession(context, options.device,
                 [&live](CDeviceSession& session) { return RunLiveReport(session, live); });
    return context.exitCode;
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
    return RunSheetHelper({options.input, options.output, info.setupName, info.printedAt});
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
    if (kSheetHelper.empty()) {
        RegisterMissingReport(app, context);
        return;
    }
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
    report->add_flag("--live", options->live,
                     "Write the commissioning report instead: the setup held against what the "
                     "Zone Controller holds now, its units' firmware, serial numbers and status "
                     "with a verdict, the traces and the last programming of this installation "
                     "(SHEET: .pdf, .html or .json)");
    report->add_option("--site", options->parties.site,
                       "With --live: the site (kept for the installation, so given once)");
    report->add_option("--customer", options->parties.customer,
                       "With --live: the customer (kept for the installation)");
    report->add_option("--installer", options->parties.installer,
                       "With --live: the installer (kept for the installation)");
    AddDeviceOptions(*report, options->device.device);
    report->add_flag("--frames", options->device.frames,
                     "With --live: print every frame sent and received on standard error");
    report->footer(
        "An existing SHEET is replaced only with --force, and only once the new sheet is "
        "complete. Exit status 0 on success (with --live: once the report is written, whatever "
        "its verdict), 1 when the setup cannot be read, the controller is not found or the "
        "sheet cannot be written.");
    report->callback([&context, options] {
        context.exitCode = options->live ? LiveReport(context, *options) : Report(*options);
    });
}

}  // namespace corvane::cli
