#include <CLI/CLI.hpp>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/ArgumentOrder.h"
#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "cli/RunLog.h"
#include "cli/StandardStreams.h"
#include "log/LogFile.h"
#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/TerminalMessageBox.h"
#include "product/Product.h"

namespace {

using namespace corvane;

// After the help, for a console window that closes when the program ends (started from
// Explorer): where the tool is meant to be used, and how to close the window.
std::string StartedAloneText() {
    return std::string("\ncorvane is the command-line tool of ") + kApplicationTitle +
           ". It runs in a Command Prompt or PowerShell window: open one in this folder and type "
           "a command, for example\n  corvane.exe ports\n  corvane.exe --help\nTo describe "
           "and program a setup in a window of its own, start " +
           kApplicationTitle +
           " (corvane-programmer.exe) instead.\n\nPress any key to close this window.\n";
}

int Run(int argc, char** argv, IMessageBoxService& boxes, const std::function<bool()>& quit) {
    using namespace corvane::cli;
    corvane::CUtf8Console console(argc, argv);
    CLI::App app{"corvane: setup files and the Zone Controller from the command line"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("corvane ") + kVersionText);
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return "error: " + std::string(e.what()) + "\nRun with --help for more information.\n";
    });

    CliContext context;
    RegisterFileCommands(app, context);
    RegisterRawCommand(app, context);
    RegisterDeviceCommands(app, context);
    RegisterDiffCommand(app, context);
    RegisterCheckCommand(app, context);
    RegisterPortsCommand(app, context);
    RegisterReportCommand(app, context);
    RegisterBundleCommand(app, context);
    app.footer(DeviceOptionsHelp() +
               "\nEach command has its own help: corvane COMMAND --help. The manual: man corvane.");

    // The log starts once the command line has been understood, before the command runs;
    // --help and --version leave none.
    bool noLog = false;
    app.add_flag("--no-log", noLog,
                 "Keep no activity log for this run (without it, a run whose log cannot be "
                 "written ends with status 1)");
    // Started from Explorer without a command, the usage error would flash and the window close
    // before anyone read it: say what this is and wait for a key instead. Nothing is logged.
    if (console.Argc() == 1 && ConsoleClosesWithProgram()) {
        std::cout << app.help() << StartedAloneText() << std::flush;
        WaitForKeyPress(quit);
        return 0;
    }

    const std::string commandLine = CommandLineText(console.Argc(), console.Argv());
    bool logStarted = false;
    const auto startLog = [&] {
        if (logStarted) return;
        logStarted = true;
        if (noLog) {
            g_LogFile.KeepNothing();
        } else {
            StartRunLog(commandLine, boxes);
        }
    };
    app.parse_complete_callback(startLog);

    // Device options before the command go behind it; the log keeps the line as typed.
    std::vector<std::string> words =
        CommandFirst(std::vector<std::string>(console.Argv() + 1, console.Argv() + console.Argc()));
    std::vector<char*> ordered{console.Argv()[0]};
    for (std::string& word : words) ordered.push_back(word.data());

    int status = 0;
    try {
        app.parse(static_cast<int>(ordered.size()), ordered.data());
        // Results that never reached standard output (a full disk, a failing pipe) are a
        // failure whichever command printed them.
        status = context.exitCode;
        std::cout.flush();
        if (status == 0 && !std::cout) {
            PrintError("standard output: write failed");
            status = 1;
        }
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        if (code == 0) return 0;  // --help and --version
        startLog();
        g_LogFile.LogMsg("error: %s", e.what());
        status = 2;  // every usage error
    } catch (const std::exception& e) {
        // A command that fails in a way it did not foresee (out of memory, a file system
        // error) still ends with a reason and status 1 instead of an abort.
        startLog();
        PrintError(e.what());
        status = 1;
    }
    return EndRunLog(status, !noLog);
}

}  // namespace

int main(int argc, char** argv) {
    // First, on the main thread, for the whole run: no signal of the user's session ends the
    // program before its log is written, and a reader of its output that goes away or stops
    // reading fails the output instead of killing or holding the program.
    const corvane::CInterruptCatcher interrupts;
    const corvane::cli::CStandardStreams streams(
        [&interrupts] { return interrupts.ExitStatus() != 0; });
    // A log that cannot be written says so on standard error, as the desktop program's box.
    corvane::CTerminalMessageBox logBoxes;
    g_LogFile.SetMessageBoxService(&logBoxes);
    const int status =
        Run(argc, argv, logBoxes, [&interrupts] { return interrupts.ExitStatus() != 0; });
    g_LogFile.FlushPending();
    g_LogFile.SetMessageBoxService(nullptr);
    return status;
}
