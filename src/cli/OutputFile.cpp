/*
 * Decides whether a command may write its output, by file identity first and by name second.
 */
#include "cli/OutputFile.h"

#include "platform/FileSystem.h"

namespace corvane::cli {

bool MayWriteOutput(const std::string& input, const std::string& output, bool force,
                    std::string& error) {
    fsys::EntryInfo in, out;
    // Volume and index identify a file whatever its path, so "a.cvc" and "./a.cvc" match.
    const bool sameFile =
        fsys::LookUpTarget(input, in) == 0 && fsys::LookUpTarget(output, out) == 0 &&
        in.kind != fsys::EntryKind::kMissing && out.kind != fsys::EntryKind::kMissing &&
        in.volume == out.volume && in.index == out.index;
    // Equal names are refused even when the lookups fail.
    if (sameFile || input == output) {
        error = output + " is the input file itself; write to another file";
        return false;
    }
    fsys::EntryInfo name;
    if (!force &&
        (fsys::LookUpEntry(output, name) != 0 || name.kind != fsys::EntryKind::kMissing)) {
        error = output + " exists; use --force to overwrite it";
        return false;
    }
    return true;
}

}  // namespace corvane::cli
