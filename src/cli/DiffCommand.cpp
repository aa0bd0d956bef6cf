// corvane diff: two setup files compared field by field.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/Commands.h"
#include "cli/RunLog.h"
#include "document/ActiveMusic.h"
#include "document/SetupDiff.h"
#include "document/SetupFile.h"

namespace corvane::cli {

namespace {

// Each registration makes one of these; the parser fills it through references to its members, and
// Diff only reads it once parsing is done.
struct DiffOptions {
    std::string left;
    std::string right;
    bool json = false;
};

// "A.cvc: background music is set on zones 17 to 68, ...", for each file that has such flags.
std::vector<std::string> InactiveNotes(const DiffOptions& options, const CSetup& left,
                                       const CSetup& right) {
    std::vector<std::string> notes;
    // The pairs hold pointers, so no path or setup is copied; A's note comes before B's whatever
    // the notes say.
    for (const auto& [file, setup] : {std::pair{&options.left, &left}, {&options.right, &right}}) {
        const std::string note = InactiveMusicNote(*setup);
        if (!note.empty()) notes.push_back(*file + ": " + note);
    }
    return notes;
}

// {"same": false, "differences": [{"field": ..., "a": ..., "b": ...}, ...], "notes": [...]}
// with "notes" only when a file has music flags beyond its active zones.
std::string DiffJson(const std::vector<SetupDifference>& differences,
                     const std::vector<std::string>& notes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SetupDifference& difference : differences) {
        // A braced list of pairs that each start with a string becomes a JSON object, and
        // ordered_json keeps the keys in the order written here.
        list.push_back(
            {{"field", difference.field}, {"a", difference.left}, {"b", difference.right}});
    }
    // "same" looks at the differences alone, so a document can say true and still carry notes.
    nlohmann::ordered_json document = {{"same", differences.empty()}, {"differences", list}};
    if (!notes.empty()) document["notes"] = notes;
    // File text may hold bytes that are not valid UTF-8. With the replace handler, dump puts
    // U+FFFD in their place; the default handler would throw instead.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// As diff(1): 0 the same, 1 different, 2 trouble (a file that cannot be read).
int Diff(const DiffOptions& options) {
    CSetup left, right;
    std::string error;
    // The second file is read only when the first could be, so error belongs to the one file that
    // failed and a single line is printed.
    if (!ReadSetupFile(options.left, left, error) || !ReadSetupFile(options.right, right, error)) {
        PrintError(error);
        return 2;
    }
    const std::vector<SetupDifference> differences = DiffSetups(left, right);
    const std::vector<std::string> notes = InactiveNotes(options, left, right);
    // Taken from the differences alone: two setups that differ in nothing compared give 0 even
    // when a note is printed.
    const int status = differences.empty() ? 0 : 1;
    if (options.json) {
        std::cout << DiffJson(differences, notes);
        return status;
    }
    // Notes go to standard error so that standard output holds only the comparison. With --json
    // this point is not reached, as the document carries them.
    for (const std::string& note : notes) std::cerr << "info: " << note << "\n";
    if (differences.empty()) {
        std::cout << "No differences.\n";
        return 0;
    }
    for (const SetupDifference& difference : differences) {
        std::cout << FormatDifference(difference) << "\n";
    }
    std::cout << differences.size()
              << (differences.size() == 1 ? " difference.\n" : " differences.\n");
    return status;
}

}  // namespace

// The options live in a shared_ptr because the parser writes to them and the callback reads them
// after this function has returned; the callback's copy keeps them alive. The context is held by
// reference and must outlive the parse.
void RegisterDiffCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<DiffOptions>();
    auto* diff = app.add_subcommand(
        "diff", "Compare two setup files field by field, one line per difference");
    diff->add_option("A", options->left, "First setup file (.cvc)")->required();
    diff->add_option("B", options->right, "Second setup file (.cvc)")->required();
    diff->footer(
        "Each line reads FIELD: VALUE-IN-A -> VALUE-IN-B. Exit status, as diff(1) has it: 0 when "
        "the setups are the same, 1 when they differ, 2 when a file cannot be read (its name "
        "is given) and for usage errors. Background music counts on each setup's active zones "
        "only; flags set beyond them are named on standard error (info:), not compared.");
    diff->add_flag(
        "--json", options->json,
        "Print one JSON document instead: {\"same\": BOOL, \"differences\": [{\"field\", "
        "\"a\", \"b\"}, ...]}");
    diff->callback([&context, options] { context.exitCode = Diff(*options); });
}

}  // namespace corvane::cli
