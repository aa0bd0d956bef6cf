// corvane diff: two setup files compared field by field.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "document/SetupDiff.h"
#include "document/SetupFile.h"

namespace corvane::cli {

namespace {

struct DiffOptions {
    std::string left;
    std::string right;
};

int Diff(const DiffOptions& options) {
    CSetup left, right;
    std::string error;
    if (!ReadSetupFile(options.left, left, error) || !ReadSetupFile(options.right, right, error)) {
        std::cerr << "corvane: " << error << "\n";
        return 1;
    }
    const std::vector<SetupDifference> differences = DiffSetups(left, right);
    if (differences.empty()) {
        std::cout << "No differences.\n";
        return 0;
    }
    for (const SetupDifference& difference : differences) {
        std::cout << FormatDifference(difference) << "\n";
    }
    std::cout << differences.size()
              << (differences.size() == 1 ? " difference.\n" : " differences.\n");
    return 1;
}

}  // namespace

void RegisterDiffCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<DiffOptions>();
    auto* diff = app.add_subcommand(
        "diff", "Compare two setup files field by field, one line per difference");
    diff->add_option("A", options->left, "First setup file (.cvc)")->required();
    diff->add_option("B", options->right, "Second setup file (.cvc)")->required();
    diff->footer(
        "Each line reads FIELD: VALUE-IN-A -> VALUE-IN-B. Exit status 0 when the setups are "
        "the same, 1 when they differ or a file cannot be read (its name is given), 2 for "
        "usage errors.");
    diff->callback([&context, options] { context.exitCode = Diff(*options); });
}

}  // namespace corvane::cli
