#pragma once
// What sending a setup would change on the Zone Controller, in the installer's terms: the
// audio class, the splitter count, each logical zone's components (named as the file names
// them) and the background music zones that are active. Only what the controller keeps
// counts; music zones beyond a side's active count (splitters x class) are not its own.

#include <string>
#include <vector>

#include "document/Setup.h"

namespace corvane {

// Class, splitters, components and active music zones are all equal.
bool SameOnController(const CSetup& a, const CSetup& b);

// One line per change from held to file, in this order: class, splitters, zones 91..99,
// background music. Empty when SameOnController. A zone is named by file's name for it, else
// by held's.
std::vector<std::string> ControllerChanges(const CSetup& held, const CSetup& file,
                                           const char* heldName = "controller",
                                           const char* fileName = "file");

}  // namespace corvane
