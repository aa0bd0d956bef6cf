#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "cli/Commands.h"

int main(int argc, char** argv) {
    using namespace corvane::cli;
    CLI::App app{"corvane: setup files and the Zone Controller from the command line"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "corvane 1.0.0.0");

    CliContext context;
    RegisterFileCommands(app, context);
    RegisterRawCommand(app, context);
    RegisterDeviceCommands(app, context);
    RegisterDiffCommand(app, context);
    RegisterPortsCommand(app, context);
    RegisterReportCommand(app, context);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;  // --help and --version succeed; every usage error is 2
    } catch (const std::exception& e) {
        // A command that fails in a way it did not foresee (out of memory, a file system
        // error) still ends with a reason and status 1 instead of an abort.
        std::cerr << "corvane: " << e.what() << "\n";
        return 1;
    }
    // Results that never reached standard output (a full disk, a failing pipe) are a failure
    // whichever command printed them.
    std::cout.flush();
    if (context.exitCode == 0 && !std::cout) {
        std::cerr << "corvane: standard output: write failed\n";
        return 1;
    }
    return context.exitCode;
}
