// corvane check: whether a setup file may be sent, and what to put right when it may not.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/Commands.h"
#include "cli/RunLog.h"
#include "document/SetupFile.h"
#include "document/SetupRules.h"

namespace corvane::cli {

namespace {

// The parsed arguments of one run; json changes only how the result is printed, not the exit
// status.
struct CheckOptions {
    std::string file;
    bool json = false;
};

// {"file": ..., "sendable": BOOL, "problems": [{"rule", "text", "value", "zone", "component"}]}
std::string CheckJson(const std::string& file, const std::vector<SetupProblem>& problems,
                      const SetupRuleValues& values) {
    // Made an array explicitly, because a default JSON value is null and a setup without problems
    // would then print null instead of an empty list.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SetupProblem& problem : problems) {
        // The ordered type keeps the keys in the order they are inserted, so rule, text and value
        // come first in each entry.
        nlohmann::ordered_json entry = {{"rule", SetupRuleName(problem.rule)},
                                        {"text", DescribeSetupProblem(problem, values)},
                                        {"value", problem.value}};
        // A negative zone index marks a problem that belongs to no zone, and both keys are then
        // left out. Otherwise the indexes become the numbers shown to the user: component index 0
        // prints as 1, and zone index 2 as kFirstLogicalZone + 2.
        if (problem.zoneIndex >= 0) {
            entry["zone"] = kFirstLogicalZone + problem.zoneIndex;
            entry["component"] = problem.componentIndex + 1;
        }
        list.push_back(entry);
    }
    const nlohmann::ordered_json document = {
        {"file", file}, {"sendable", problems.empty()}, {"problems", list}};
    // A file name need not be valid UTF-8, and the default handler would throw on it; replace puts
    // a substitution character there instead. The indent is two spaces.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// 0 the setup may be sent, 1 it may not (one line per problem), 2 the file cannot be read.
int Check(const CheckOptions& options) {
    CSetup setup;
    std::string error;
    // An unreadable file gives a plain error and status 2 even with --json, so a script should
    // look at the status before parsing the output.
    if (!ReadSetupFile(options.file, setup, error)) {
        PrintError(error);
        return 2;
    }
    // The same values go to the search and to the descriptions, so the texts match what was
    // tested.
    const SetupRuleValues values = RuleValuesOf(setup);
    const std::vector<SetupProblem> problems = FindSetupProblems(values);
    if (options.json) {
        std::cout << CheckJson(options.file, problems, values);
    } else if (problems.empty()) {
        std::cout << options.file << ": the setup may be sent\n";
    } else {
        for (const SetupProblem& problem : problems)
            std::cout << DescribeSetupProblem(problem, values) << "\n";
    }
    std::cout.flush();
    return problems.empty() ? 0 : 1;
}

}  // namespace

void RegisterCheckCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<CheckOptions>();
    auto* check = app.add_subcommand(
        "check",
        "Say whether a setup file may be sent: Class A or B, 1 to 17 splitters, every zone id "
        "within what the class and the splitters admit, no zone id twice in a logical zone");
    // No existence check is attached here, so a missing file gets as far as ReadSetupFile and ends
    // with its message and status 2.
    check->add_option("FILE", options->file, "Setup file (.cvc) to check")->required();
    check->add_flag("--json", options->json,
                    "Print one JSON document instead: {\"file\", \"sendable\": BOOL, "
                    "\"problems\": [{\"rule\", \"text\", \"value\", \"zone\", \"component\"}]}");
    check->footer(
        "Exit status: 0 when the setup may be sent, 1 when it may not (one line per problem, as "
        "corvane send refuses it), 2 when the file cannot be read and for usage errors.");
    check->callback([&context, options] { context.exitCode = Check(*options); });
}

}  // namespace corvane::cli
