#pragma once
// What `corvane send` puts in the configuration command for a setup: the values the main
// form would hold when showing that setup, after its duplicate check.

#include "protocol/Requests.h"

namespace corvane {
class CCvcconfigDoc;
class IMessageBoxService;
}  // namespace corvane

namespace corvane::cli {

// Class list position (-1 when the stored class is not 0 or 1, as the list then shows no
// selection), splitters, the 45 components and the document's background music. Within each
// logical zone the first occurrence of a non-zero id stays and every later repeat is reset to
// 0, each reset with the form's duplicate message, shown as a warning.
ConfigCommandValues ConfigValuesForSetup(const CCvcconfigDoc& doc, int activeZoneCount,
                                         IMessageBoxService& warnings);

}  // namespace corvane::cli
