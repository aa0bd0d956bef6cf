#pragma once
// What `corvane send` puts in the configuration command for a setup: the values the main
// form would hold when showing that setup.

#include "protocol/Requests.h"

namespace corvane {
class CCvcconfigDoc;
}  // namespace corvane

namespace corvane::cli {

// Class list position (-1 when the stored class is not 0 or 1, as the list then shows no
// selection), splitters, the 45 components and the document's background music. The setup
// is sent only once it keeps the rules (document/SetupRules), so nothing is changed here.
ConfigCommandValues ConfigValuesForSetup(const CCvcconfigDoc& doc, int activeZoneCount);

}  // namespace corvane::cli
