// show, export and import: setup files for people and scripts.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/RunLog.h"
#include "cli/SetupText.h"
#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "document/SetupJson.h"
#include "document/SetupRules.h"

namespace corvane::cli {

namespace {

// Prints the message and sets the exit status, but does not end the command: each caller has to
// return by itself afterwards.
int Fail(CliContext& context, const std::string& message) {
    PrintError(message);
    context.exitCode = 1;
    return 1;
}

// The flush comes before the test because a short text may sit in the buffer, and a full disk or
// closed pipe would otherwise go unseen until the program ends.
bool WriteStdout(const std::string& text) {
    std::cout << text;
    std::cout.flush();
    return static_cast<bool>(std::cout);
}

// One struct serves all three commands, though each registers its own instance; a member a command
// has no option for keeps its default.
struct FileOptions {
    std::string input;
    std::string output;
    bool force = false;
    bool json = false;         // show --json
    bool noCheck = false;      // import --no-check
    bool outputGiven = false;  // export -o, also with an empty name, which is refused
};

// Before anything is read: an output the command may not write ends it with one line.
bool CheckOutput(CliContext& context, const FileOptions& options) {
    // On false the error is already printed and the exit status set, so the caller only has to
    // return.
    std::string error;
    if (MayWriteOutput(options.input, options.output, options.force, error)) return true;
    Fail(context, error);
    return false;
}

void Show(CliContext& context, const FileOptions& options) {
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    // The layout is collected along with the setup because the JSON form is built from both; the
    // plain text form uses the setup alone.
    if (!ReadSetupFile(options.input, setup, error, &layout)) {
        Fail(context, error);
        return;
    }
    // For a script, show's values are the export form's: every field, names whole.
    const std::string text = options.json ? SetupToJson(setup, layout) : SetupToText(setup);
    if (!WriteStdout(text)) Fail(context, "standard output: write failed");
}

void Export(CliContext& context, const FileOptions& options) {
    // The test is on outputGiven, not on an empty name: -o with an empty name goes to the check
    // here instead of falling through to standard output.
    if (options.outputGiven && !CheckOutput(context, options)) return;
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    if (!ReadSetupFile(options.input, setup, error, &layout)) {
        Fail(context, error);
        return;
    }
    const std::string json = SetupToJson(setup, layout);
    // Without -o the document goes to standard output, and the output rules and --force play no
    // part.
    if (!options.outputGiven) {
        if (!WriteStdout(json)) Fail(context, "standard output: write failed");
        return;
    }
    const std::vector<std::uint8_t> bytes(json.begin(), json.end());
    if (!WriteFileAtomically(options.output, bytes, error)) Fail(context, error);
}

void Import(CliContext& context, const FileOptions& options) {
    // Unlike export this checks every time, since -o is required here. It runs before the input is
    // read, so a refused output costs no parsing and gives just its own error.
    if (!CheckOutput(context, options)) return;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(options.input, bytes, error)) {
        Fail(context, error);
        return;
    }
    CSetup setup;
    SetupFileLayout layout;
    // A view into bytes, not a copy, so bytes must stay unchanged while the text is parsed. An
    // empty file gives an empty view, which the parser is left to judge.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!SetupFromJson(text, setup, layout, error)) {
        // The parser sees only text and cannot name the file, so the path is put in front here.
        Fail(context, options.input + ": " + error);
        return;
    }
    // JSON is typed by hand: a setup that could not be sent is refused unless asked for.
    const std::vector<std::string> problems = DescribeSetupProblems(setup);
    // Every problem gets its own line, so all can be put right in one go, and the last line says
    // that nothing was written. With --no-check the problems are passed over without a line and
    // the file is written.
    if (!problems.empty() && !options.noCheck) {
        for (const std::string& problem : problems) PrintError(options.input + ": " + problem);
        Fail(context, options.output + " was not written (--no-check writes it all the same)");
        return;
    }
    // The layout read from the JSON goes back to the writer with the setup; without it, what
    // export recorded about the file's form would be lost on the way back.
    if (!WriteSetupFile(options.output, setup, error, &layout)) Fail(context, error);
}

}  // namespace

// Each block makes its own options object, so a value parsed for one command cannot show up in
// another. The callbacks share ownership of it, which keeps the parser's references valid after
// this function returns.
void RegisterFileCommands(CLI::App& app, CliContext& context) {
    {
        auto options = std::make_shared<FileOptions>();
        auto* show = app.add_subcommand(
            "show",
            "Print a setup file for a person to read: audio class, splitters, active zone "
            "count, the nine logical zones, background music and the traces that are on; a name "
            "longer than 64 characters is cut there and says so (export keeps it whole)");
        show->add_option("FILE", options->input, "Setup file (.cvc) to show")->required();
        show->add_flag("--json", options->json,
                       "Print the setup as one JSON document instead, as export writes it");
        show->callback([&context, options] { Show(context, *options); });
    }
    {
        auto options = std::make_shared<FileOptions>();
        auto* exportCommand = app.add_subcommand(
            "export",
            "Write a setup file as JSON (to standard output unless -o is given; its fields: "
            "file-format.md in /usr/share/doc/corvane-programmer)");
        exportCommand->add_option("FILE", options->input, "Setup file (.cvc) to read")->required();
        // The option is kept because its count is the only way to tell an empty -o from none at
        // all: both leave the string empty. The app owns it, so the plain pointer is good while
        // the app lives.
        CLI::Option* output =
            exportCommand->add_option("-o,--output", options->output,
                                      "JSON file to write; replaced only once it is complete");
        exportCommand->add_flag("--force", options->force,
                                "Overwrite the output file when it exists");
        exportCommand->callback([&context, options, output] {
            // Set inside the callback, as the count is known only after parsing, and before
            // Export, which branches on it.
            options->outputGiven = output->count() > 0;
            Export(context, *options);
        });
    }
    {
        auto options = std::make_shared<FileOptions>();
        auto* importCommand = app.add_subcommand(
            "import",
            "Write a setup file from its JSON form (the reverse of export, byte for byte)");
        importCommand->add_option("FILE", options->input, "JSON file to read")->required();
        importCommand
            ->add_option("-o,--output", options->output,
                         "Setup file (.cvc) to write; replaced only once it is complete")
            ->required();
        importCommand->add_flag("--force", options->force,
                                "Overwrite the output file when it exists");
        importCommand->add_flag("--no-check", options->noCheck,
                                "Write the setup even when it breaks a rule of corvane check "
                                "(it cannot be sent until that is put right)");
        importCommand->callback([&context, options] { Import(context, *options); });
    }
}

}  // namespace corvane::cli
