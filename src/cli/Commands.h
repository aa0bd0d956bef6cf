#pragma once
// The corvane command-line tool's commands. Each Register function adds its subcommands to
// the app; a subcommand's callback stores its exit status in the context.
// Exit status: 0 success, 1 failure (bad input, refusal, no controller), 2 usage error.

namespace CLI {
class App;
}

namespace corvane::cli {

struct CliContext {
    int exitCode = 0;
};

void RegisterFileCommands(CLI::App& app, CliContext& context);    // show, export, import
void RegisterRawCommand(CLI::App& app, CliContext& context);      // raw
void RegisterDeviceCommands(CLI::App& app, CliContext& context);  // send, get, firmware, ...

// Installer tools.
void RegisterDiffCommand(CLI::App& app, CliContext& context);    // diff
void RegisterCheckCommand(CLI::App& app, CliContext& context);   // check
void RegisterPortsCommand(CLI::App& app, CliContext& context);   // ports
void RegisterReportCommand(CLI::App& app, CliContext& context);  // report
void RegisterBundleCommand(CLI::App& app, CliContext& context);  // bundle

}  // namespace corvane::cli
