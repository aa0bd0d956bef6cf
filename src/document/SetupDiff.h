#pragma once
// Field-by-field differences between two setups, for comparing files and for checking
// that the controller holds what was sent.

#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

struct SetupDifference {
    std::string field;  // "audio class", "zone 93 component 2", "background music zone 12"
    std::string left;   // the value in the first setup, as text
    std::string right;  // the value in the second setup
};

enum class SetupDiffScope {
    kWholeSetup,     // every field a setup file stores
    kControllerSide  // only what the controller keeps: class, splitters, components, music
};

// Differences in file order: background music, names, settings, components. Names are shown
// quoted with control and 8-bit characters escaped as \xNN. Background music is compared on
// each setup's active zones only (a flag beyond them is off as far as the difference goes;
// InactiveMusicNote in document/ActiveMusic says where such flags are set).
std::vector<SetupDifference> DiffSetups(const CSetup& left, const CSetup& right,
                                        SetupDiffScope scope = SetupDiffScope::kWholeSetup);

// "field: left -> right"
std::string FormatDifference(const SetupDifference& difference);

}  // namespace corvane
