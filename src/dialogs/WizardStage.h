#pragma once
// What the new-setup wizard's pages hand on to its last page. The sheet owns one; only the
// last page's Finish turns it into a change of the document.

#include <array>
#include <string>

#include "document/Setup.h"

namespace corvane {

struct CWizardStage {
    // Set by Next on the first two pages, cleared by Finish and by Cancel. The background
    // music page reads it to tell the wizard from its one-page use.
    bool bWizardMode = false;
    std::string strSetupFolder;  // ends with a path separator, or empty
    std::string strSetupName;
    int nSetupClass = 1;  // list position of the chosen audio class
    int nSetupSplitters = 1;
    // Set to all ones when the music page is created; its copy on Back.
    std::array<int, kBackgroundMusicZones> nSetupMusic{};
};

}  // namespace corvane
