// corvane bundle: the support bundle, as Help > Save Support Bundle... makes it.
#include <CLI/CLI.hpp>
#include <ctime>
#include <iostream>
#include <memory>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/RunLog.h"
#include "document/SupportBundle.h"
#include "document/ZipArchive.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "platform/PortList.h"
#include "platform/SystemDescription.h"
#include "product/Product.h"

namespace corvane::cli {

namespace {

// Filled in by the command-line parser; output is required, while setup stays empty when --setup
// is not given.
struct BundleOptions {
    std::string output;
    std::string setup;
    bool force = false;
};

int RunBundle(const BundleOptions& options) {
    // Tested first, so a build without ZIP support fails before any path is looked at or any log
    // line is written.
    if (!ZipSupported()) {
        PrintError("the support bundle is not in this build (it was made without libzip)");
        return 1;
    }
    std::string error;
    if (!MayWriteOutput(options.setup, options.output, options.force, error)) {
        PrintError(error);
        return 1;
    }
    SupportBundleInput input;
    input.program = "corvane";
    input.stateFolder = StateFolder(&error);
    // The error text is the failure signal here, not the returned path. It therefore has to be
    // empty on entry: text left in it by an earlier step would end the run with status 1.
    if (!error.empty()) {
        PrintError(error);
        return 1;
    }
    // The desktop program's settings file, named by its organisation and its title.
    input.settingsPath = SettingsFilePath(kSettingsOrganisation, kApplicationTitle);
    input.setupPath = options.setup;
    input.portsText = PortListText(ListSerialPorts());
    input.now = std::time(nullptr);
    g_LogFile.LogMsg("Support bundle: %s", options.output.c_str());
    g_LogFile.FlushPending();  // this run's lines so far go in too
    // Filled by WriteSupportBundle and printed only once that has succeeded, so a failed run lists
    // no names.
    std::vector<std::string> listing;
    if (!WriteSupportBundle(options.output, input, error, &listing)) {
        PrintError(error);
        return 1;
    }
    for (const std::string& name : listing) std::cout << name << "\n";
    std::cout << std::flush;
    return 0;
}

}  // namespace

void RegisterBundleCommand(CLI::App& app, CliContext& context) {
    // The parser keeps references to these fields and writes them after this function has
    // returned. The callback's copy of the shared pointer keeps them alive until then; a local
    // struct would leave those references dangling.
    auto options = std::make_shared<BundleOptions>();
    CLI::App* bundle = app.add_subcommand(
        "bundle",
        "Write a support bundle: the activity logs of the last 14 days, the installation "
        "record, the settings, a setup, the version and build, the platform and the port list, "
        "in one ZIP");
    bundle->add_option("-o,--output", options->output, "The ZIP file to write")
        ->required()
        ->option_text("FILE.zip REQUIRED");
    // ExistingFile is tested during parsing, so a wrong setup path is a usage error and RunBundle
    // does not start.
    bundle->add_option("--setup", options->setup, "A setup file to put in")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    bundle->add_flag("--force", options->force, "Overwrite FILE.zip when it exists");
    bundle->footer(
        "Only the program's own files (from its state folder, never through a symbolic link) "
        "and the setup named go in; bundle.txt inside lists every file with its SHA-256 and "
        "what was left out. Prints the names of the files in the bundle. Exit status 0 when it "
        "was written, 1 when not.");
    // The context is captured by reference and must outlive the parse. The status is stored there
    // because a callback cannot return one.
    bundle->callback([&context, options] { context.exitCode = RunBundle(*options); });
}

}  // namespace corvane::cli
