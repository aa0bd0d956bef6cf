// corvane report where the setup sheet's helper cannot be run (the Windows build, made
// without Qt): the command is listed, says why it is missing and fails.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"

namespace corvane::cli {

void RegisterReportCommand(CLI::App& app, CliContext& context) {
    auto* report = app.add_subcommand(
        "report",
        "Write the printable setup sheet of a setup file (not in this build, which is made "
        "without Qt; the Linux build and the desktop program write the sheet)");
    report->allow_extras();
    report->callback([&context] {
        std::cerr << "error: this build has no setup sheet (built without Qt)\n";
        context.exitCode = 1;
    });
}

}  // namespace corvane::cli
