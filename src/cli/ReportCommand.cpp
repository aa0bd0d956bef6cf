// corvane report FILE.cvc -o SHEET.pdf|SHEET.html: the printable setup sheet.

#include <CLI/CLI.hpp>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/RunLog.h"
#include "document/SetupFile.h"
#include "document/SetupSheet.h"

#ifdef CORVANE_HAVE_SHEET
#include <QGuiApplication>

#include "report/SheetWriter.h"
#endif

namespace corvane::cli {

namespace {

struct ReportOptions {
    std::string input;
    std::string output;
    std::string name;  // empty: the file's name without .cvc
    bool force = false;
};

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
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
#ifdef CORVANE_HAVE_SHEET
    // Fonts and the PDF writer need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "corvane";
    static char* argv[] = {name, nullptr};
    // Qt's own notices (no runtime folder and the like) are no business of this command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) PrintError(text.toStdString());
    });
    QGuiApplication app(argc, argv);
    if (!WriteSetupSheet(setup, info, options.output, error)) {
        PrintError(error);
        return 1;
    }
    return 0;
#else
    PrintError("this build has no setup sheet (built without Qt)");
    return 1;
#endif
}

}  // namespace

void RegisterReportCommand(CLI::App& app, CliContext& context) {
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
